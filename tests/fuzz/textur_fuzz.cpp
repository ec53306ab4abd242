// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Textures read from fuzzed JPEG and PNG files: each is a texture of the
// shape and size its reader promises, or a Fehler whose message names the
// file and is fit for a terminal; nothing else is thrown.
//
// Input: the smallest width asked for less one (one byte, so 1 .. 256
// texels), then the file's bytes.
#include "render/textur.h"

#include "notation/zitat.h"
#include "sky/fehler.h"

#include "pruefung.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One file for all inputs, rewritten for each, removed at exit.
class Eingabedatei {
public:
    Eingabedatei() {
        Pfad_ = (std::filesystem::temp_directory_path() / "textur_fuzz.XXXXXX").string();
        Nummer_ = ::mkstemp(Pfad_.data());
        umbrix::fuzz::Pruefen(Nummer_ >= 0, "mkstemp");
    }
    Eingabedatei(const Eingabedatei&) = delete;
    Eingabedatei& operator=(const Eingabedatei&) = delete;
    ~Eingabedatei() {
        ::close(Nummer_);
        ::unlink(Pfad_.c_str());
    }

    const std::string& Schreiben(const uint8_t* Daten, std::size_t Groesse) {
        umbrix::fuzz::Pruefen(::ftruncate(Nummer_, 0) == 0, "ftruncate");
        std::size_t Geschrieben = 0;
        while (Geschrieben < Groesse) {
            const ssize_t n = ::pwrite(Nummer_, Daten + Geschrieben, Groesse - Geschrieben,
                                       static_cast<off_t>(Geschrieben));
            umbrix::fuzz::Pruefen(n > 0, "pwrite");
            Geschrieben += static_cast<std::size_t>(n);
        }
        return Pfad_;
    }

private:
    std::string Pfad_;
    int Nummer_ = -1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Daten, size_t Groesse) {
    using umbrix::fuzz::Pruefen;
    if (Groesse < 1) {
        return 0;
    }
    const int32_t MindestBreite = Daten[0] + 1;
    static Eingabedatei Datei;
    const std::string& Pfad = Datei.Schreiben(Daten + 1, Groesse - 1);
    try {
        const umbrix::Textur T = umbrix::TexturLesen(Pfad, MindestBreite);
        Pruefen(T.Breite >= 1 && T.Hoehe >= 1 && T.Breite <= umbrix::GroessteTexturbreite &&
                    T.Hoehe <= umbrix::GroessteTexturhoehe,
                "texture size");
        Pruefen(T.Rgb.size() == static_cast<std::size_t>(T.Breite) * T.Hoehe * 3, "texel count");
        // Reduced in both directions alike: still twice as wide as high.
        Pruefen(2 * T.Hoehe <= T.Breite + 1 && T.Breite <= 2 * T.Hoehe + 1, "shape");
    } catch (const umbrix::Fehler& e) {
        const std::string Text = e.what();
        umbrix::fuzz::MeldungPruefen(Text);
        Pruefen(Text.starts_with(umbrix::Zitat(Pfad) + ": "), "message names the file");
    }
    return 0;
}
