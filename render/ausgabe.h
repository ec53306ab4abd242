// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "render/bilddatei.h"

#include <memory>
#include <string>
#include <string_view>

// Where umbrix-render puts its image: a file that replaces its target only
// once it is complete, a device or FIFO written through, or standard output.
namespace umbrix {

class Ausgabe : public Bytesenke {
public:
    // Makes what was written final: the new file takes the target's place, or
    // standard output has taken every byte. Throws Fehler.
    virtual void Abschliessen() = 0;
};

// What an output carries: text may be shown on a terminal, an image may not.
enum class Ausgabeinhalt { Bild, Text };

// How a file that replaces its target is made before it takes the target's
// place: without a name, so that nothing is left behind whatever ends the
// process, where the file system allows (it falls back to a named one where
// not); or as a named temporary file, removed when the Ausgabe is dropped or
// on a hang-up, interrupt, quit or termination signal.
enum class Zwischendatei { Unbenannt, Benannt };

// "-" is standard output, which must not be a terminal for an image.
//
// A name whose file, once symbolic links are followed, is a regular file or
// does not exist yet gets a new file in that file's folder, with the
// permissions of a newly created file (0666 less the umask), that replaces it
// by a rename in Abschliessen; until then the file stays as it was, and the
// links stay links. A link in a sticky folder that anyone may write to is
// followed only when it belongs to the caller or to the folder's owner, as
// the kernel's protected_symlinks rule has it.
//
// Any other existing file (a device, a FIFO, an open file under /proc such as
// /dev/stdout) is written through, opened as it is: that cannot be undone
// halfway, and opening a FIFO waits for a reader. A terminal is refused for an
// image, a folder or a socket with the system's reason.
//
// Throws Fehler naming Ziel and the system's reason.
std::unique_ptr<Ausgabe> AusgabeOeffnen(const std::string& Ziel,
                                        Ausgabeinhalt Inhalt = Ausgabeinhalt::Bild,
                                        Zwischendatei Art = Zwischendatei::Unbenannt);

// The message of a failure to produce the output Ziel for a reason that is
// not the output's own (an encoder's, memory), naming Ziel as the Ausgabe's
// own messages do.
std::string Ausgabefehler(const std::string& Ziel, std::string_view Grund);

} // namespace umbrix
