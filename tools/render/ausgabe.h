// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tools/render/bilddatei.h"

#include <memory>
#include <string>

// Where umbrix-render puts its image: a file that replaces its target only
// once it is complete, or standard output.
namespace umbrix {

class Ausgabe : public Bytesenke {
public:
    // Makes what was written final: the new file takes the target's place, or
    // standard output has taken every byte. Throws Fehler.
    virtual void Abschliessen() = 0;
};

// What an output carries: text may be shown on a terminal, an image may not.
enum class Ausgabeinhalt { Bild, Text };

// "-" is standard output, which must not be a terminal for an image. Any
// other name is written to a temporary file in the same folder, with the
// permissions of a newly created file (0666 less the umask), that is renamed
// over Ziel by Abschliessen; until then Ziel stays as it was, and dropping the
// Ausgabe before, or a hang-up, interrupt, quit or termination signal, removes
// the temporary file. Throws Fehler naming Ziel and the system's reason.
std::unique_ptr<Ausgabe> AusgabeOeffnen(const std::string& Ziel,
                                        Ausgabeinhalt Inhalt = Ausgabeinhalt::Bild);

} // namespace umbrix
