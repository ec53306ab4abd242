// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/textur.h"

#include "map/srgb.h"
#include "notation/zitat.h"

#include "fehlermeldung.h"
#include "speichergrenze.h"
#include "tempordner.h"

#include <gtest/gtest.h>

#include <cstdio> // jpeglib.h needs FILE and size_t declared before it
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace umbrix {
namespace {

// Every texture is RGB, 3 bytes a texel, row after row with no padding. Vorlage, TexelVon and the
// writers all rely on this layout.
constexpr int32_t Kanaele = 3;
using Texel = std::array<uint8_t, Kanaele>;
using Zeilenmaler = std::function<void(int32_t y, uint8_t* Zeile)>;

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> Bytes(const std::string& Pfad) {
    std::ifstream Ein(Pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(Ein), std::istreambuf_iterator<char>()};
}

// Replaces the file's content with exactly Inhalt; an empty Inhalt leaves an empty file, as the
// "leer" case needs.
void Ablegen(const std::string& Pfad, const std::vector<uint8_t>& Inhalt) {
    std::ofstream Aus(Pfad, std::ios::binary);
    Aus.write(reinterpret_cast<const char*>(Inhalt.data()),
              static_cast<std::streamsize>(Inhalt.size()));
}

// A texture of Breite x Hoehe whose texel at (x, y) is Farbe(x, y).
Textur Vorlage(int32_t Breite, int32_t Hoehe, const std::function<Texel(int32_t, int32_t)>& Farbe) {
    // Rgb grows texel by texel in row order, so texel (x, y) starts at (y * Breite + x) * 3, the
    // index TexelVon uses.
    Textur T{Breite, Hoehe, {}};
    for (int32_t y = 0; y < Hoehe; ++y) {
        for (int32_t x = 0; x < Breite; ++x) {
            const Texel t = Farbe(x, y);
            T.Rgb.insert(T.Rgb.end(), t.begin(), t.end());
        }
    }
    return T;
}

// Texels that differ from each neighbour, so no decoder can get them right by
// chance or by smearing.
Texel Rauschen(int32_t x, int32_t y) {
    // The casts keep the low 8 bits, so the sums wrap. E.g. (0, 0) gives 0, 90, 11 and its
    // neighbour (1, 0) gives 73, 119, 48.
    return {static_cast<uint8_t>(x * 73 + y * 151), static_cast<uint8_t>(x * 29 + y * 7 + 90),
            static_cast<uint8_t>((x ^ y) * 37 + 11)};
}

Texel TexelVon(const Textur& T, int32_t x, int32_t y) {
    // size_t before multiplying, so that y * Breite on a large texture does not overflow int32.
    const std::size_t i = (static_cast<std::size_t>(y) * T.Breite + x) * Kanaele;
    return {T.Rgb[i], T.Rgb[i + 1], T.Rgb[i + 2]};
}

// ---- files written with libjpeg and libpng ---------------------------------

struct JpegArt {
    J_COLOR_SPACE Farbraum = JCS_RGB; // of the samples given: RGB, grey or CMYK
    // At quality 100, JpegSchreiben also samples every component 1x1, so the only loss is
    // rounding. This is the default the good JPEG files are written with.
    int Qualitaet = 100;
    // Uses libjpeg's simple script, unless Skript is given, which then replaces it.
    bool Progressiv = false;
    bool AdobeMarke = true;               // CMYK: as YCCK with Adobe's marker, or plain without
    std::vector<jpeg_scan_info> Skript{}; // scans of a progressive file, when not libjpeg's own
};

// Samples per input pixel: 1 for grey, 4 for CMYK, 3 otherwise. It sizes each row handed to
// libjpeg.
int Komponenten(J_COLOR_SPACE Farbraum) {
    return Farbraum == JCS_GRAYSCALE ? 1 : Farbraum == JCS_CMYK ? 4 : Kanaele;
}

// libjpeg's own error handling ends the program: the test's files are valid.
void JpegSchreiben(const std::string& Pfad, int32_t Breite, int32_t Hoehe, const JpegArt& A,
                   const Zeilenmaler& Malen) {
    std::FILE* Datei = std::fopen(Pfad.c_str(), "wb");
    ASSERT_NE(Datei, nullptr) << Pfad;
    jpeg_compress_struct I{};
    jpeg_error_mgr Fehlerverwaltung{};
    // The error manager must be set before jpeg_create_compress, which already reports through it.
    I.err = jpeg_std_error(&Fehlerverwaltung);
    jpeg_create_compress(&I);
    jpeg_stdio_dest(&I, Datei);
    I.image_width = static_cast<JDIMENSION>(Breite);
    I.image_height = static_cast<JDIMENSION>(Hoehe);
    I.input_components = Komponenten(A.Farbraum);
    I.in_color_space = A.Farbraum;
    // jpeg_set_defaults picks its colourspace from in_color_space, so that must be set first. It
    // resets quality, colourspace and sampling, so everything below must follow it.
    jpeg_set_defaults(&I);
    // TRUE keeps the quantization tables within baseline limits.
    jpeg_set_quality(&I, A.Qualitaet, TRUE);
    // jpeg_set_colorspace sets write_Adobe_marker for CMYK, so the marker is cleared after the
    // call, not before.
    if (A.Farbraum == JCS_CMYK && !A.AdobeMarke) {
        jpeg_set_colorspace(&I, JCS_CMYK);
        I.write_Adobe_marker = FALSE;
    }
    if (A.Qualitaet == 100) {
        // num_components is known only once the colourspace is set above.
        for (int k = 0; k < I.num_components; ++k) {
            I.comp_info[k].h_samp_factor = 1;
            I.comp_info[k].v_samp_factor = 1;
        }
    }
    if (A.Progressiv) {
        jpeg_simple_progression(&I);
    }
    // A given script replaces the one jpeg_simple_progression built. libjpeg reads it from
    // A.Skript's storage until compression ends.
    if (!A.Skript.empty()) {
        I.scan_info = A.Skript.data();
        I.num_scans = static_cast<int>(A.Skript.size());
    }
    // TRUE writes a complete file with all its tables.
    jpeg_start_compress(&I, TRUE);
    // One row buffer, Breite times components bytes, is reused for every scanline.
    std::vector<uint8_t> Zeile(static_cast<std::size_t>(Breite) * I.input_components);
    // next_scanline grows by one with each jpeg_write_scanlines, so Malen is asked for rows 0 to
    // Hoehe - 1 in order.
    while (I.next_scanline < I.image_height) {
        Malen(static_cast<int32_t>(I.next_scanline), Zeile.data());
        JSAMPROW Z = Zeile.data();
        jpeg_write_scanlines(&I, &Z, 1);
    }
    // Finishing flushes the last data into Datei, so the file may be closed only after it.
    jpeg_finish_compress(&I);
    jpeg_destroy_compress(&I);
    std::fclose(Datei);
}

void JpegSchreiben(const std::string& Pfad, const Textur& T, const JpegArt& A = {}) {
    // Each row is a copy of Breite * 3 bytes from the texture's Rgb, which is already in libjpeg's
    // RGB row layout.
    JpegSchreiben(Pfad, T.Breite, T.Hoehe, A, [&](int32_t y, uint8_t* Zeile) {
        std::copy_n(T.Rgb.data() + static_cast<std::size_t>(y) * T.Breite * Kanaele,
                    T.Breite * Kanaele, Zeile);
    });
}

struct PngArt {
    // Defaults: 8-bit RGB, not interlaced, no palette.
    int Farbtyp = PNG_COLOR_TYPE_RGB;
    int Tiefe = 8;
    bool Zeilensprung = false;
    std::vector<png_color> Palette{};
};

// PNG_COLOR_TYPE_RGB falls to the default of 3 samples.
int Abtastwerte(int Farbtyp) {
    switch (Farbtyp) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return Kanaele;
    }
}

// Daten holds the rows as the PNG stores them: packed, 16-bit samples big-endian.
void PngSchreiben(const std::string& Pfad, int32_t Breite, int32_t Hoehe, const PngArt& A,
                  std::vector<uint8_t> Daten) {
    // Row length in bytes, rounded up for packed depths. E.g. 63 grey texels at 4 bits: (63 * 1 *
    // 4 + 7) / 8 = 32 bytes.
    const std::size_t Zeilenbytes =
        (static_cast<std::size_t>(Breite) * Abtastwerte(A.Farbtyp) * A.Tiefe + 7) / 8;
    // Daten must hold exactly Hoehe rows; otherwise the helper stops before any file is opened.
    ASSERT_EQ(Daten.size(), Zeilenbytes * Hoehe);
    std::FILE* Datei = std::fopen(Pfad.c_str(), "wb");
    ASSERT_NE(Datei, nullptr) << Pfad;
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = png_create_info_struct(Png);
    png_init_io(Png, Datei);
    // Default compression and filtering are the only kinds PNG defines; interlacing is Adam7 or
    // none.
    png_set_IHDR(Png, Info, static_cast<png_uint_32>(Breite), static_cast<png_uint_32>(Hoehe),
                 A.Tiefe, A.Farbtyp, A.Zeilensprung ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!A.Palette.empty()) {
        // Set before png_write_info, which writes PLTE along with the header.
        png_set_PLTE(Png, Info, A.Palette.data(), static_cast<int>(A.Palette.size()));
    }
    png_write_info(Png, Info);
    // Row pointers into Daten. png_write_image goes over them once for each Adam7 pass when
    // interlaced.
    std::vector<png_bytep> Zeilen;
    for (int32_t y = 0; y < Hoehe; ++y) {
        Zeilen.push_back(Daten.data() + y * Zeilenbytes);
    }
    png_write_image(Png, Zeilen.data());
    png_write_end(Png, nullptr);
    png_destroy_write_struct(&Png, &Info);
    std::fclose(Datei);
}

void PngSchreiben(const std::string& Pfad, const Textur& T, bool Zeilensprung = false) {
    // A texture's Rgb is already the packed rows of 8-bit RGB.
    PngSchreiben(Pfad, T.Breite, T.Hoehe, {PNG_COLOR_TYPE_RGB, 8, Zeilensprung, {}}, T.Rgb);
}

// Where in a JPEG its frame header (SOF0 or SOF2) begins, found by walking
// the marker segments.
std::size_t JpegRahmen(const std::vector<uint8_t>& Jpeg) {
    // The frame header markers of baseline and progressive DCT, the only two kinds JpegSchreiben
    // writes.
    constexpr uint8_t Sof0 = 0xC0;
    constexpr uint8_t Sof2 = 0xC2;
    // 2 skips the start-of-image marker, which has no length field.
    std::size_t Lage = 2;
    // Each segment is FF, a marker byte and a big-endian length that counts itself but not the
    // marker. So the next segment is 2 + length further. The walk stops at the file's end or at a
    // byte that is not FF.
    while (Lage + 4 < Jpeg.size() && Jpeg[Lage] == 0xFF) {
        if (Jpeg[Lage + 1] == Sof0 || Jpeg[Lage + 1] == Sof2) {
            return Lage;
        }
        Lage += 2 + (Jpeg[Lage + 2] << 8 | Jpeg[Lage + 3]);
    }
    // Returning 0 after the recorded failure points the caller at the file's start.
    ADD_FAILURE() << "no frame header";
    return 0;
}

// Where the entropy-coded data of a JPEG's first scan begins.
std::size_t JpegDaten(const std::vector<uint8_t>& Jpeg) {
    constexpr uint8_t Sos = 0xDA;
    std::size_t Lage = 2;
    // The same segment walk as JpegRahmen, this time up to the start-of-scan segment.
    while (Lage + 4 < Jpeg.size() && Jpeg[Lage] == 0xFF && Jpeg[Lage + 1] != Sos) {
        Lage += 2 + (Jpeg[Lage + 2] << 8 | Jpeg[Lage + 3]);
    }
    // The data follows the scan header, whose length counts the header's own fields. E.g. a length
    // of 12 puts the data at Lage + 14.
    return Lage + 2 + (Jpeg[Lage + 2] << 8 | Jpeg[Lage + 3]);
}

// The low 16 bits of Wert, big-endian, as JPEG and PNG headers store them.
void Gross16(std::vector<uint8_t>& Ziel, std::size_t Lage, uint32_t Wert) {
    Ziel[Lage] = static_cast<uint8_t>(Wert >> 8);
    Ziel[Lage + 1] = static_cast<uint8_t>(Wert);
}

void Gross32(std::vector<uint8_t>& Ziel, std::size_t Lage, uint32_t Wert) {
    // High half first, making the whole word big-endian.
    Gross16(Ziel, Lage, Wert >> 16);
    Gross16(Ziel, Lage + 2, Wert & 0xFFFF);
}

// The JPEG at Pfad declaring Breite x Hoehe in its frame header instead.
void JpegGroesseAendern(const std::string& Pfad, uint32_t Breite, uint32_t Hoehe) {
    std::vector<uint8_t> Jpeg = Bytes(Pfad);
    const std::size_t Rahmen = JpegRahmen(Jpeg);
    constexpr std::size_t HoeheLage = 5; // marker, length, precision
    // In a JPEG frame header, height precedes width, 16 bits each. Only the header changes, so the
    // scan data still holds the old size.
    Gross16(Jpeg, Rahmen + HoeheLage, Hoehe);
    Gross16(Jpeg, Rahmen + HoeheLage + 2, Breite);
    Ablegen(Pfad, Jpeg);
}

// The PNG at Pfad declaring Breite x Hoehe (and interlacing) in its IHDR
// instead, with the chunk's CRC made right for it.
void PngKopfAendern(const std::string& Pfad, uint32_t Breite, uint32_t Hoehe, bool Zeilensprung) {
    constexpr std::size_t Typ = 12; // signature, chunk length
    constexpr std::size_t Daten =
        16; // width, height, depth, colour, compression, filter, interlace
    constexpr std::size_t Datenlaenge = 13;
    // The interlace method is the last of IHDR's 13 data bytes: 16 + 12 = 28.
    constexpr std::size_t Verschachtelung = Daten + 12;
    std::vector<uint8_t> Png = Bytes(Pfad);
    // Width and height lie at fixed offsets 16 and 20, because IHDR must be a PNG's first chunk.
    Gross32(Png, Daten, Breite);
    Gross32(Png, Daten + 4, Hoehe);
    Png[Verschachtelung] = Zeilensprung ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
    // The CRC covers the chunk type and its data, 4 + 13 bytes from offset 12. It is stored right
    // after the data, at 16 + 13 = 29.
    const auto Pruefsumme = static_cast<uint32_t>(crc32(0, Png.data() + Typ, 4 + Datenlaenge));
    Gross32(Png, Daten + Datenlaenge, Pruefsumme);
    Ablegen(Pfad, Png);
}

// Where the type of a PNG's first chunk of type Typ is.
std::size_t PngChunk(const std::vector<uint8_t>& Png, const std::string& Typ) {
    // The index of the first occurrence of the type's letters, 4 bytes past the chunk's length
    // field. If the letters are absent, the index is Png.size().
    return static_cast<std::size_t>(std::search(Png.begin(), Png.end(), Typ.begin(), Typ.end()) -
                                    Png.begin());
}

// The PNG at Pfad with a chunk of Typ and Inhalt put before its first chunk of type Vor.
void PngChunkEinfuegen(const std::string& Pfad, const std::string& Vor, const std::string& Typ,
                       const std::vector<uint8_t>& Inhalt) {
    std::vector<uint8_t> Png = Bytes(Pfad);
    // A chunk is length, type, data and CRC. This makes the length and type; the data and the 4
    // CRC bytes are appended below.
    std::vector<uint8_t> Chunk(4 + Typ.size());
    Gross32(Chunk, 0, static_cast<uint32_t>(Inhalt.size()));
    std::copy(Typ.begin(), Typ.end(), Chunk.begin() + 4);
    Chunk.insert(Chunk.end(), Inhalt.begin(), Inhalt.end());
    Chunk.resize(Chunk.size() + 4);
    // The CRC covers type and data: all but the leading length and the trailing CRC itself.
    Gross32(Chunk, Chunk.size() - 4,
            static_cast<uint32_t>(crc32(0, Chunk.data() + 4, static_cast<uInt>(Chunk.size() - 8))));
    // 4 before the type is where the chunk's length field, and so the chunk itself, begins.
    const std::size_t Ende = PngChunk(Png, Vor) - 4;
    Png.insert(Png.begin() + static_cast<std::ptrdiff_t>(Ende), Chunk.begin(), Chunk.end());
    Ablegen(Pfad, Png);
}

void Kuerzen(const std::string& Pfad) {
    std::vector<uint8_t> Inhalt = Bytes(Pfad);
    // Keeps the first half of the bytes, rounded down, so the file ends partway through.
    Inhalt.resize(Inhalt.size() / 2);
    Ablegen(Pfad, Inhalt);
}

// A grey progressive JPEG of far more scans than any real one: each
// coefficient sent on its own, one bit after the other.
std::vector<jpeg_scan_info> VieleScans() {
    constexpr int HoechsteStelle = 10; // libjpeg's largest successive approximation for 8 bits
    constexpr int Koeffizienten = 64;
    std::vector<jpeg_scan_info> Skript;
    for (int k = 0; k < Koeffizienten; ++k) {
        // The fields are components in scan, component indices, Ss, Se, Ah and Al. Each
        // coefficient k gets a first scan at Al 10, then ten refinements, each lowering Al by one.
        // That makes 11 scans for each of 64 coefficients: 704, more than the 500 the reader
        // takes.
        Skript.push_back({1, {0, 0, 0, 0}, k, k, 0, HoechsteStelle});
        for (int Stelle = HoechsteStelle; Stelle > 0; --Stelle) {
            Skript.push_back({1, {0, 0, 0, 0}, k, k, Stelle, Stelle - 1});
        }
    }
    return Skript;
}

// ---- files that are refused ------------------------------------------------

struct Schlechtfall {
    const char* Name;
    std::function<std::string(const Tempordner&)> Anlegen; // the file's path
    std::string Grund; // the message after the quoted path begins with this
};

// 64x32, exactly twice as wide as high, as the reader requires. It is built once at static
// initialisation and shared by the cases of both tables.
const Textur KleinesRauschen = Vorlage(64, 32, Rauschen);

// A function-local static, so the cases and their lambdas are built on the first call and live for
// the whole run.
const std::vector<Schlechtfall>& Schlechtfaelle() {
    static const std::vector<Schlechtfall> Faelle{
        {"fehlt", [](const Tempordner& O) { return O / "fehlt.jpg"; }, "No such file or directory"},
        {"ordner",
         [](const Tempordner& O) {
             // A directory bearing an image's name; the expected reason is the system's own text
             // for it.
             std::filesystem::create_directory(O / "ordner.jpg");
             return O / "ordner.jpg";
         },
         "Is a directory"},
        {"leer",
         [](const Tempordner& O) {
             // Zero bytes under an image's suffix.
             Ablegen(O / "leer.png", {});
             return O / "leer.png";
         },
         "the file is empty"},
        {"rohrleitung_ohne_schreiber",
         [](const Tempordner& O) {
             ::mkfifo((O / "rohr").c_str(), 0600);
             // A FIFO with no writer; an ordinary blocking open for reading would wait for one, so
             // the refusal must come from the file's type.
             return O / "rohr";
         },
         "not a regular file"},
        // A writer that holds the pipe open and sends nothing: reading would
        // wait for ever. The descriptor stays open for the test's run.
        {"rohrleitung_mit_stillem_schreiber",
         [](const Tempordner& O) {
             ::mkfifo((O / "still").c_str(), 0600);
             ::open((O / "still").c_str(), O_RDWR | O_CLOEXEC);
             // Opening read-write neither blocks nor waits, and the descriptor counts as the
             // FIFO's writer.
             return O / "still";
         },
         "not a regular file"},
        {"endloses_geraet", [](const Tempordner&) { return std::string("/dev/zero"); },
         "not a regular file"},
        {"text",
         [](const Tempordner& O) {
             // Six bytes of text: the content, not the .jpg suffix, decides that this is no image.
             Ablegen(O / "text.jpg", {'h', 'a', 'l', 'l', 'o', '\n'});
             return O / "text.jpg";
         },
         "not a JPEG or PNG image"},
        {"steuerzeichen_im_namen",
         [](const Tempordner& O) {
             // The name holds an ESC byte. The message quotes the path through Zitat, and the test
             // checks that no ESC byte reaches the message.
             Ablegen(O / "bild\x1b[2J.png", {'P', '6', '\n'});
             return O / "bild\x1b[2J.png";
         },
         "not a JPEG or PNG image"},
        {"jpeg_nur_anfang",
         [](const Tempordner& O) {
             // Only the first three bytes of a JPEG: known as JPEG, then found cut short.
             Ablegen(O / "anfang.jpg", {0xFF, 0xD8, 0xFF});
             return O / "anfang.jpg";
         },
         "the file is truncated"},
        {"png_nur_signatur",
         [](const Tempordner& O) {
             // The eight bytes of the PNG signature and nothing after them.
             Ablegen(O / "signatur.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
             return O / "signatur.png";
         },
         "the file is truncated"},
        {"jpeg_abgeschnitten",
         [](const Tempordner& O) {
             JpegSchreiben(O / "halb.jpg", KleinesRauschen);
             // Half the file, so the cut falls in the middle of the compressed data.
             Kuerzen(O / "halb.jpg");
             return O / "halb.jpg";
         },
         "the file is truncated"},
        {"png_abgeschnitten",
         [](const Tempordner& O) {
             PngSchreiben(O / "halb.png", KleinesRauschen);
             Kuerzen(O / "halb.png");
             return O / "halb.png";
         },
         "the file is truncated"},
        {"png_ohne_iend",
         [](const Tempordner& O) {
             PngSchreiben(O / "ohne_ende.png", KleinesRauschen);
             std::vector<uint8_t> Png = Bytes(O / "ohne_ende.png");
             // Cut at IEND's length field, dropping the whole last chunk.
             Png.resize(PngChunk(Png, "IEND") - 4);
             Ablegen(O / "ohne_ende.png", Png);
             return O / "ohne_ende.png";
         },
         "the file is truncated"},
        {"jpeg_ohne_eoi",
         [](const Tempordner& O) {
             JpegSchreiben(O / "ohne_ende.jpg", KleinesRauschen);
             std::vector<uint8_t> Jpeg = Bytes(O / "ohne_ende.jpg");
             // Drops the final two bytes, the end-of-image marker.
             Jpeg.resize(Jpeg.size() - 2);
             Ablegen(O / "ohne_ende.jpg", Jpeg);
             return O / "ohne_ende.jpg";
         },
         "the file is truncated"},
        {"jpeg_progressiv_abgeschnitten",
         [](const Tempordner& O) {
             JpegSchreiben(O / "halb.jpg", KleinesRauschen, {.Progressiv = true});
             Kuerzen(O / "halb.jpg");
             return O / "halb.jpg";
         },
         "the file is truncated"},
        {"jpeg_verdorben",
         [](const Tempordner& O) {
             // A restart marker where none belongs, in the middle of the
             // entropy-coded data: libjpeg warns and fills the rest with grey.
             JpegSchreiben(O / "verdorben.jpg", KleinesRauschen);
             std::vector<uint8_t> Jpeg = Bytes(O / "verdorben.jpg");
             // Halfway between the start of the scan data and the file's end, inside the
             // entropy-coded bytes.
             const std::size_t Mitte = (JpegDaten(Jpeg) + Jpeg.size()) / 2;
             Jpeg[Mitte] = 0xFF;
             Jpeg[Mitte + 1] = 0xD3;
             Ablegen(O / "verdorben.jpg", Jpeg);
             return O / "verdorben.jpg";
         },
         "cannot decode the JPEG: Corrupt JPEG data"},
        {"png_pruefsumme_falsch",
         [](const Tempordner& O) {
             PngSchreiben(O / "pruefsumme.png", KleinesRauschen);
             std::vector<uint8_t> Png = Bytes(O / "pruefsumme.png");
             const std::size_t Idat = PngChunk(Png, "IDAT");
             // IDAT's length is the big-endian word just before its type; its CRC follows the type
             // and the data, at Idat + 4 + Laenge.
             const std::size_t Laenge =
                 Png[Idat - 4] << 24 | Png[Idat - 3] << 16 | Png[Idat - 2] << 8 | Png[Idat - 1];
             // Flipping bits in the stored CRC leaves the data whole, so only the checksum can
             // tell.
             Png[Idat + 4 + Laenge] ^= 0x55;
             Ablegen(O / "pruefsumme.png", Png);
             return O / "pruefsumme.png";
         },
         "cannot decode the PNG: IDAT: CRC error"},
        {"png_daten_verdorben",
         [](const Tempordner& O) {
             PngSchreiben(O / "verdorben.png", KleinesRauschen);
             std::vector<uint8_t> Png = Bytes(O / "verdorben.png");
             // 20 bytes past the type lies 16 bytes into the compressed data. The expected reason
             // ends at "IDAT: ", so any message libpng gives for that chunk matches.
             Png[PngChunk(Png, "IDAT") + 20] ^= 0x55;
             Ablegen(O / "verdorben.png", Png);
             return O / "verdorben.png";
         },
         "cannot decode the PNG: IDAT: "},
        {"png_mehr_zeilen_als_im_kopf",
         [](const Tempordner& O) {
             PngSchreiben(O / "mehr.png", Vorlage(64, 36, Rauschen));
             // 36 rows written but 32 declared, so the compressed data holds four rows more than
             // the header allows.
             PngKopfAendern(O / "mehr.png", 64, 32, false);
             return O / "mehr.png";
         },
         "cannot decode the PNG: IDAT: Too much image data"},
        {"jpeg_riesig",
         [](const Tempordner& O) {
             JpegSchreiben(O / "riesig.jpg", KleinesRauschen);
             // Only the header claims 65500x32750 and the file stays small, so the size must be
             // refused from the header alone, before any allocation passes Kleinspeicher.
             JpegGroesseAendern(O / "riesig.jpg", 65500, 32750);
             return O / "riesig.jpg";
         },
         "65500x32750 texels is larger than the largest texture taken, 43200x21600"},
        {"png_riesig",
         [](const Tempordner& O) {
             PngSchreiben(O / "riesig.png", KleinesRauschen);
             PngKopfAendern(O / "riesig.png", 65500, 32750, false);
             return O / "riesig.png";
         },
         "65500x32750 texels is larger than the largest texture taken, 43200x21600"},
        {"png_eine_zeile_zu_hoch",
         [](const Tempordner& O) {
             PngSchreiben(O / "hoch.png", KleinesRauschen);
             // One row past 43200x21600, which is itself still taken.
             PngKopfAendern(O / "hoch.png", 43200, 21601, false);
             return O / "hoch.png";
         },
         "43200x21601 texels is larger than the largest texture taken, 43200x21600"},
        {"jpeg_nicht_doppelt_so_breit",
         [](const Tempordner& O) {
             // 300x200 is 1.5 to 1.
             JpegSchreiben(O / "form.jpg", Vorlage(300, 200, Rauschen));
             return O / "form.jpg";
         },
         "300x200 texels is not twice as wide as high, as a map of the whole Earth is"},
        {"png_zwei_texel_zu_schmal",
         [](const Tempordner& O) {
             // Two texels too narrow is refused, while one texel off either way is read among the
             // good files.
             PngSchreiben(O / "form.png", Vorlage(62, 32, Rauschen));
             return O / "form.png";
         },
         "62x32 texels is not twice as wide as high, as a map of the whole Earth is"},
        {"jpeg_progressiv_riesig",
         [](const Tempordner& O) {
             JpegSchreiben(O / "progressiv.jpg", KleinesRauschen, {.Progressiv = true});
             // 21600x10800 is within the largest size, so only the memory progressive decoding
             // needs refuses it.
             JpegGroesseAendern(O / "progressiv.jpg", 21600, 10800);
             return O / "progressiv.jpg";
         },
         "a progressive JPEG of 21600x10800 texels needs 1335 MB to decode, more than the 160 "
         "MB taken; save it as a baseline JPEG"},
        {"jpeg_zu_viele_scans",
         [](const Tempordner& O) {
             // Grey 16x8 at quality 90. Progressiv is false, but the 704-scan script still makes
             // the file progressive.
             JpegSchreiben(O / "scans.jpg", 16, 8, {JCS_GRAYSCALE, 90, false, true, VieleScans()},
                           [](int32_t y, uint8_t* Zeile) {
                               for (int32_t x = 0; x < 16; ++x) {
                                   // The red sample of the noise serves as the grey.
                                   Zeile[x] = Rauschen(x, y)[0];
                               }
                           });
             return O / "scans.jpg";
         },
         "a JPEG of more than 500 scans is not taken"},
        {"png_zeilensprung_zu_gross",
         [](const Tempordner& O) {
             PngSchreiben(O / "zeilensprung.png", KleinesRauschen);
             // Only the header changes, and the data still holds 64x32. So the refusal must come
             // from the declared interlaced size before the data is read.
             PngKopfAendern(O / "zeilensprung.png", 8192, 4096, true);
             return O / "zeilensprung.png";
         },
         "an interlaced PNG of 8192x4096 texels is read whole, and is larger than the 64 MB "
         "taken; save it without interlacing"},
    };
    return Faelle;
}

// Allocations from this size on fail while a refused file is read: more than
// the reading of a small file takes, far less than any texture of a declared
// giant size, which must be refused before it is allocated.
constexpr std::size_t Kleinspeicher = std::size_t{1} << 20;

TEST(Textur, SchlechteDateienNennenDateiUndGrund) {
    const Tempordner O("textur_test");
    for (const Schlechtfall& F : Schlechtfaelle()) {
        SCOPED_TRACE(F.Name);
        // The file is made before the limit begins, so only the reading is held to Kleinspeicher.
        const std::string Pfad = F.Anlegen(O);
        std::string Text;
        {
            // Scoped, so the limit ends before the strings compared below are built.
            const Speichergrenze Grenze(Kleinspeicher);
            // The least width is 1; a refusal must not depend on it.
            Text = Meldung([&] { TexturLesen(Pfad, 1); });
        }
        // Only the start is compared, so a reason may go on with more detail after the expected
        // words.
        const std::string Erwartet = Zitat(Pfad) + ": " + F.Grund;
        EXPECT_EQ(Text.substr(0, Erwartet.size()), Erwartet) << Text;
        // No ESC byte may appear anywhere in the message, so a control character in a file name is
        // never passed on raw.
        EXPECT_EQ(Text.find('\x1b'), std::string::npos);
    }
}

TEST(Textur, UnlesbareDateiNenntDenGrund) {
    // Root ignores the mode bits, so the chmod below would not keep it from reading.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const Tempordner O("textur_test");
    PngSchreiben(O / "geheim.png", KleinesRauschen);
    ::chmod((O / "geheim.png").c_str(), 0);
    // Mode 0 takes away read permission. The reason is the system's own text, with nothing added
    // after it.
    EXPECT_EQ(Meldung([&] { TexturLesen(O / "geheim.png", 1); }),
              Zitat(O / "geheim.png") + ": Permission denied");
}

// ---- files that are read ---------------------------------------------------

struct Gutfall {
    const char* Name;
    // Writes the file and returns its path with the texture it must give.
    std::function<std::pair<std::string, Textur>(const Tempordner&)> Anlegen;
    int Toleranz; // the largest difference of a sample: JPEG's rounding, none for PNG
};

// Packs samples of Tiefe bits (1, 2 or 4) into bytes, first sample highest.
std::vector<uint8_t> Packen(const std::vector<uint8_t>& Werte, int32_t Breite, int Tiefe) {
    // Samples per byte: 8 at 1 bit, 4 at 2, 2 at 4.
    const int ProByte = 8 / Tiefe;
    std::vector<uint8_t> Bytes;
    // Werte holds rows of Breite samples. Each row starts a new byte, as PNG rows do.
    for (std::size_t Anfang = 0; Anfang < Werte.size(); Anfang += Breite) {
        for (int32_t x = 0; x < Breite; x += ProByte) {
            uint8_t Byte = 0;
            for (int i = 0; i < ProByte; ++i) {
                // Samples past the row's end pad its last byte with zeros. E.g. at 4 bits, the
                // values 3 and 10 give 0x3A.
                const uint8_t Wert = x + i < Breite ? Werte[Anfang + x + i] : 0;
                Byte = static_cast<uint8_t>(Byte | Wert << (8 - Tiefe * (i + 1)));
            }
            Bytes.push_back(Byte);
        }
    }
    return Bytes;
}

// A texture of flat 8x8 blocks, which JPEG keeps but for rounding.
Texel Bloecke(int32_t x, int32_t y) {
    // Dividing by 8 makes all 64 texels of a block share one noise texel.
    return Rauschen(x / 8, y / 8);
}

const std::vector<Gutfall>& Gutfaelle() {
    static const std::vector<Gutfall> Faelle{
        {"png_rgb",
         [](const Tempordner& O) {
             PngSchreiben(O / "rgb.png", KleinesRauschen);
             // Each case gives its path with the texture it must yield; Toleranz 0 asks for every
             // sample exact.
             return std::pair(O / "rgb.png", KleinesRauschen);
         },
         0},
        {"png_einen_texel_breiter",
         [](const Tempordner& O) {
             // 65 wide over 32 high is not exactly 2 to 1, yet it is taken, as is 63 below.
             const Textur T = Vorlage(65, 32, Rauschen);
             PngSchreiben(O / "breiter.png", T);
             return std::pair(O / "breiter.png", T);
         },
         0},
        {"png_einen_texel_schmaler",
         [](const Tempordner& O) {
             const Textur T = Vorlage(63, 32, Rauschen);
             PngSchreiben(O / "schmaler.png", T);
             return std::pair(O / "schmaler.png", T);
         },
         0},
        {"png_zeilensprung",
         [](const Tempordner& O) {
             // Interlaced, yet it must give the same texels exactly.
             PngSchreiben(O / "zeilensprung.png", KleinesRauschen, true);
             return std::pair(O / "zeilensprung.png", KleinesRauschen);
         },
         0},
        {"png_grau",
         [](const Tempordner& O) {
             std::vector<uint8_t> Grau;
             for (std::size_t i = 0; i < KleinesRauschen.Rgb.size(); i += Kanaele) {
                 // The grey is each texel's red sample; the expected texture repeats it in all
                 // three channels.
                 Grau.push_back(KleinesRauschen.Rgb[i]);
             }
             PngSchreiben(O / "grau.png", 64, 32, {PNG_COLOR_TYPE_GRAY}, Grau);
             return std::pair(O / "grau.png", Vorlage(64, 32, [](int32_t x, int32_t y) {
                                  const uint8_t g = Rauschen(x, y)[0];
                                  return Texel{g, g, g};
                              }));
         },
         0},
        {"png_grau_4_bit",
         [](const Tempordner& O) {
             std::vector<uint8_t> Grau;
             for (int32_t y = 0; y < 32; ++y) {
                 for (int32_t x = 0; x < 64; ++x) {
                     // The low four bits, as a 4-bit sample holds 0 to 15.
                     Grau.push_back(Rauschen(x, y)[0] & 0x0F);
                 }
             }
             PngSchreiben(O / "grau4.png", 64, 32, {PNG_COLOR_TYPE_GRAY, 4}, Packen(Grau, 64, 4));
             return std::pair(O / "grau4.png", Vorlage(64, 32, [](int32_t x, int32_t y) {
                                  const auto g =
                                      static_cast<uint8_t>((Rauschen(x, y)[0] & 0x0F) * 0x11);
                                  return Texel{g, g, g};
                              }));
         },
         0},
        {"png_palette",
         [](const Tempordner& O) {
             const std::vector<png_color> Palette{
                 {10, 20, 30}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 201, 202}};
             std::vector<uint8_t> Index;
             for (int32_t y = 0; y < 32; ++y) {
                 for (int32_t x = 0; x < 64; ++x) {
                     // (x + 3y) mod 5 changes both along a row and down a column.
                     Index.push_back(static_cast<uint8_t>((x + 3 * y) % Palette.size()));
                 }
             }
             PngSchreiben(O / "palette.png", 64, 32, {PNG_COLOR_TYPE_PALETTE, 8, false, Palette},
                          Index);
             return std::pair(O / "palette.png", Vorlage(64, 32, [=](int32_t x, int32_t y) {
                                  const png_color& c = Palette[(x + 3 * y) % Palette.size()];
                                  return Texel{c.red, c.green, c.blue};
                              }));
         },
         0},
        {"png_16_bit",
         [](const Tempordner& O) {
             // Each sample halfway below the next 8-bit step's middle: the
             // nearest 8-bit value is the high byte's, but only by rounding
             // the whole sample; the high byte alone is one more from 128 on.
             std::vector<uint8_t> Daten;
             for (const uint8_t Wert : KleinesRauschen.Rgb) {
                 // 255 gets no offset, as 65535 + 128 would not fit 16 bits. E.g. 200 gives 51400
                 // + 128 = 51528 = 0xC948. Its high byte is 201, while 51528 / 257 ≈ 200.498
                 // rounds to 200, which is expected.
                 const uint32_t Sechzehn = Wert * 257U + (Wert < 255 ? 128 : 0);
                 Daten.push_back(static_cast<uint8_t>(Sechzehn >> 8));
                 Daten.push_back(static_cast<uint8_t>(Sechzehn));
             }
             PngSchreiben(O / "tief.png", 64, 32, {PNG_COLOR_TYPE_RGB, 16}, Daten);
             return std::pair(O / "tief.png", KleinesRauschen);
         },
         0},
        {"png_rgba",
         [](const Tempordner& O) {
             // Alpha is ignored: a transparent texel keeps its colour.
             std::vector<uint8_t> Daten;
             for (std::size_t i = 0; i < KleinesRauschen.Rgb.size(); i += Kanaele) {
                 Daten.insert(Daten.end(), KleinesRauschen.Rgb.data() + i,
                              KleinesRauschen.Rgb.data() + i + Kanaele);
                 Daten.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0 : i));
             }
             PngSchreiben(O / "rgba.png", 64, 32, {PNG_COLOR_TYPE_RGB_ALPHA}, Daten);
             return std::pair(O / "rgba.png", KleinesRauschen);
         },
         0},
        {"png_grau_alpha",
         [](const Tempordner& O) {
             std::vector<uint8_t> Daten;
             for (int32_t i = 0; i < 64 * 32; ++i) {
                 // Grey i * 7, wrapping at 256, with alpha i. The expected grey is the same value
                 // and ignores alpha.
                 Daten.push_back(static_cast<uint8_t>(i * 7));
                 Daten.push_back(static_cast<uint8_t>(i));
             }
             PngSchreiben(O / "grau_alpha.png", 64, 32, {PNG_COLOR_TYPE_GRAY_ALPHA}, Daten);
             return std::pair(O / "grau_alpha.png", Vorlage(64, 32, [](int32_t x, int32_t y) {
                                  const auto g = static_cast<uint8_t>((y * 64 + x) * 7);
                                  return Texel{g, g, g};
                              }));
         },
         0},
        {"png_mit_kaputtem_farbprofil",
         [](const Tempordner& O) {
             // libpng warns of the profile and drops it; the texels are whole.
             PngSchreiben(O / "profil.png", KleinesRauschen);
             // The chunk's data: the name "x", its NUL separator, compression method 0, then three
             // bytes as the profile. PngChunkEinfuegen makes the chunk's CRC right, so only the
             // profile is broken.
             PngChunkEinfuegen(O / "profil.png", "IDAT", "iCCP", {'x', 0, 0, 1, 2, 3});
             return std::pair(O / "profil.png", KleinesRauschen);
         },
         0},
        {"jpeg_rgb",
         [](const Tempordner& O) {
             // Flat blocks rather than noise keep JPEG's error within the tolerance of 3.
             const Textur T = Vorlage(64, 32, Bloecke);
             JpegSchreiben(O / "rgb.jpg", T);
             return std::pair(O / "rgb.jpg", T);
         },
         3},
        {"jpeg_progressiv",
         [](const Tempordner& O) {
             const Textur T = Vorlage(64, 32, Bloecke);
             JpegSchreiben(O / "progressiv.jpg", T, {.Progressiv = true});
             return std::pair(O / "progressiv.jpg", T);
         },
         3},
        {"jpeg_grau",
         [](const Tempordner& O) {
             JpegSchreiben(O / "grau.jpg", 64, 32, {.Farbraum = JCS_GRAYSCALE},
                           [](int32_t y, uint8_t* Zeile) {
                               for (int32_t x = 0; x < 64; ++x) {
                                   // The green sample of the blocks serves as grey.
                                   Zeile[x] = Bloecke(x, y)[1];
                               }
                           });
             return std::pair(O / "grau.jpg", Vorlage(64, 32, [](int32_t x, int32_t y) {
                                  const uint8_t g = Bloecke(x, y)[1];
                                  return Texel{g, g, g};
                              }));
         },
         2},
        {"jpeg_cmyk_adobe",
         [](const Tempordner& O) {
             // Adobe's inverted inks, 255 for none: red, white, black, and
             // the grey of half the paper.
             const std::array<std::array<uint8_t, 4>, 4> Tinten{{{255, 0, 0, 255},
                                                                 {255, 255, 255, 255},
                                                                 {255, 255, 255, 0},
                                                                 {255, 255, 255, 128}}};
             // Each 16-column band takes one set of inks: x / 16 picks 0 to 3.
             JpegSchreiben(O / "cmyk.jpg", 64, 32, {.Farbraum = JCS_CMYK},
                           [&](int32_t, uint8_t* Zeile) {
                               for (int32_t x = 0; x < 64; ++x) {
                                   std::copy_n(Tinten[x / 16].begin(), 4, Zeile + 4 * x);
                               }
                           });
             return std::pair(O / "cmyk.jpg", Vorlage(64, 32, [](int32_t x, int32_t) {
                                  return std::array<Texel, 4>{Texel{255, 0, 0},
                                                              Texel{255, 255, 255}, Texel{0, 0, 0},
                                                              Texel{128, 128, 128}}[x / 16];
                              }));
         },
         3},
        {"jpeg_cmyk_ohne_adobe",
         [](const Tempordner& O) {
             // Plain inks, 0 for none: red, white, black.
             const std::array<std::array<uint8_t, 4>, 4> Tinten{
                 {{0, 255, 255, 0}, {0, 0, 0, 0}, {0, 0, 0, 255}, {0, 0, 0, 127}}};
             // The plain inks are expected as 255 minus the ink: K = 127 in the last band gives
             // grey 128.
             JpegSchreiben(O / "cmyk_ohne.jpg", 64, 32, {.Farbraum = JCS_CMYK, .AdobeMarke = false},
                           [&](int32_t, uint8_t* Zeile) {
                               for (int32_t x = 0; x < 64; ++x) {
                                   std::copy_n(Tinten[x / 16].begin(), 4, Zeile + 4 * x);
                               }
                           });
             return std::pair(O / "cmyk_ohne.jpg", Vorlage(64, 32, [](int32_t x, int32_t) {
                                  return std::array<Texel, 4>{Texel{255, 0, 0},
                                                              Texel{255, 255, 255}, Texel{0, 0, 0},
                                                              Texel{128, 128, 128}}[x / 16];
                              }));
         },
         3},
    };
    return Faelle;
}

// The largest difference of one sample between A and B, which must be the same size.
int GroessteAbweichung(const Textur& A, const Textur& B) {
    int Groesste = 0;
    // Stops at the shorter of the two; GuteDateienGebenIhreTexel checks the sizes first.
    for (std::size_t i = 0; i < A.Rgb.size() && i < B.Rgb.size(); ++i) {
        // The uint8_t samples promote to int, so the difference may be negative before abs.
        Groesste = std::max(Groesste, std::abs(A.Rgb[i] - B.Rgb[i]));
    }
    return Groesste;
}

TEST(Textur, GuteDateienGebenIhreTexel) {
    const Tempordner O("textur_test");
    for (const Gutfall& F : Gutfaelle()) {
        SCOPED_TRACE(F.Name);
        const auto Fall = F.Anlegen(O);
        const std::string& Pfad = Fall.first;
        const Textur& Erwartet = Fall.second;
        Textur T;
        // Asking for the full width keeps the factor at 1, so the texels can be compared one to
        // one.
        EXPECT_EQ(Meldung([&] { T = TexturLesen(Pfad, Erwartet.Breite); }), "(no error)");
        // ASSERT stops the test on a size mismatch, before the texels of differently shaped
        // textures are compared.
        ASSERT_EQ(T.Breite, Erwartet.Breite);
        ASSERT_EQ(T.Hoehe, Erwartet.Hoehe);
        ASSERT_EQ(T.Rgb.size(), Erwartet.Rgb.size());
        EXPECT_LE(GroessteAbweichung(T, Erwartet), F.Toleranz);
    }
}

// The photographs the photographic style takes by default, as Debian ships
// them: their decoder gives no warning.
TEST(Textur, MitgelieferteFotosWerdenGelesen) {
    const std::array<std::string, 2> Fotos{
        "/usr/share/marble/data/maps/earth/bluemarble/bluemarble.jpg",
        "/usr/share/marble/data/maps/earth/citylights/citylights.jpg"};
    for (const std::string& Foto : Fotos) {
        SCOPED_TRACE(Foto);
        // GTEST_SKIP ends the whole test at the first missing photograph.
        if (!std::filesystem::exists(Foto)) {
            GTEST_SKIP() << "marble-qt-data is not installed";
        }
        Textur Voll;
        // Half of 2700 is 1350, narrower than 1920, so the full size is kept.
        EXPECT_EQ(Meldung([&] { Voll = TexturLesen(Foto, 1920); }), "(no error)");
        EXPECT_EQ(Voll.Breite, 2700);
        EXPECT_EQ(Voll.Hoehe, 1350);
        Textur Halb;
        // 1/2 gives exactly 1350, which is enough; 1/4 would give 675.
        EXPECT_EQ(Meldung([&] { Halb = TexturLesen(Foto, 1350); }), "(no error)");
        EXPECT_EQ(Halb.Breite, 1350);
        EXPECT_EQ(Halb.Hoehe, 675);
    }
}

TEST(Textur, ZuWenigSpeicherNenntDieTextur) {
    const Tempordner O("textur_test");
    const Textur T = Vorlage(256, 128, Rauschen);
    PngSchreiben(O / "gross.png", T);
    JpegSchreiben(O / "gross.jpg", T);
    // Only the texture's own allocation fails: the file's buffer is smaller.
    const std::size_t Texturbytes = T.Rgb.size();
    for (const std::string& Pfad : {O / "gross.png", O / "gross.jpg"}) {
        // The limit is the texture's 256 * 128 * 3 = 98304 bytes, and requests of that size or
        // more fail.
        const Speichergrenze Grenze(Texturbytes);
        EXPECT_EQ(Meldung([&] { TexturLesen(Pfad, 256); }),
                  Zitat(Pfad) + ": not enough memory for a texture of 256x128 texels");
    }
}

// ---- reduction -------------------------------------------------------------

// Averages the Faktor x Faktor blocks of T in linear light by the definition
// of IEC 61966-2-1, in double precision; blocks cut off by the edges average
// what they have.
Textur Blockmittel(const Textur& T, int32_t Faktor) {
    // Rounding up counts cut-off blocks. E.g. 70 wide at factor 4 gives (70 + 3) / 4 = 18 blocks,
    // the last 2 texels wide.
    const int32_t Breite = (T.Breite + Faktor - 1) / Faktor;
    const int32_t Hoehe = (T.Hoehe + Faktor - 1) / Faktor;
    return Vorlage(Breite, Hoehe, [&](int32_t bx, int32_t by) {
        std::array<double, Kanaele> Summe{};
        int32_t Anzahl = 0;
        // The min with the edge keeps a cut-off block to the texels it has, and Anzahl counts only
        // those.
        for (int32_t y = by * Faktor; y < std::min((by + 1) * Faktor, T.Hoehe); ++y) {
            for (int32_t x = bx * Faktor; x < std::min((bx + 1) * Faktor, T.Breite); ++x) {
                const Texel t = TexelVon(T, x, y);
                for (int32_t k = 0; k < Kanaele; ++k) {
                    // Each code goes to [0, 1] and then into linear light before summing.
                    Summe[k] += SrgbLinear(t[k] / 255.0);
                }
                ++Anzahl;
            }
        }
        Texel Mittel{};
        for (int32_t k = 0; k < Kanaele; ++k) {
            // The linear mean goes back to an sRGB code, rounded to the nearest of 0 to 255.
            Mittel[k] = static_cast<uint8_t>(std::lround(SrgbKodiert(Summe[k] / Anzahl) * 255));
        }
        return Mittel;
    });
}

TEST(Textur, PngWirdInLinearemLichtVerkleinert) {
    const Tempordner O("textur_test");
    // Block (0, 0) a chequerboard of black and white, the rest noise.
    const Textur Bild = Vorlage(64, 32, [](int32_t x, int32_t y) {
        // The 4x4 block at the origin becomes a chequerboard, half black and half white.
        if (x < 4 && y < 4) {
            const uint8_t v = (x + y) % 2 == 0 ? 0 : 255;
            return Texel{v, v, v};
        }
        return Rauschen(x, y);
    });
    PngSchreiben(O / "bild.png", Bild);
    // The same image interlaced must reduce just the same.
    PngSchreiben(O / "zeilensprung.png", Bild, true);
    for (const std::string& Pfad : {O / "bild.png", O / "zeilensprung.png"}) {
        SCOPED_TRACE(Pfad);
        // 16 from 64 wide: factor 4, giving 16x8.
        const Textur T = TexturLesen(Pfad, 16);
        ASSERT_EQ(T.Breite, 16);
        ASSERT_EQ(T.Hoehe, 8);
        // Half the light of white, not the code halfway between.
        const uint8_t Halb = SrgbCode(0.5F);
        EXPECT_EQ(TexelVon(T, 0, 0), (Texel{Halb, Halb, Halb}));
        // Guards the test's point: averaging the codes 0 and 255 would give 127.5, rounded to 128,
        // which the linear result must not be.
        EXPECT_NE(Halb, 128);
        // SrgbCode rounds once at a code's edge where the double-precision
        // reference may round the other way.
        EXPECT_LE(GroessteAbweichung(T, Blockmittel(Bild, 4)), 1);
    }
}

TEST(Textur, AngeschnitteneBloeckeMittelnWasSieHaben) {
    const Tempordner O("textur_test");
    // 70 = 17 * 4 + 2 and 35 = 8 * 4 + 3: the last blocks are 2 wide and 3
    // high. The two last columns are white, all else black, so a block that
    // counted texels beyond the edge would come out grey.
    const Textur Bild = Vorlage(70, 35, [](int32_t x, int32_t y) {
        if (x >= 68) {
            return Texel{255, 255, 255};
        }
        return y >= 32 ? Texel{0, 0, 0} : Rauschen(x, y);
    });
    PngSchreiben(O / "bild.png", Bild);
    // Factor 4 gives 17 whole blocks across, at least 16; factor 5 gives only 14. The size then
    // rounds up to 18x9.
    const Textur T = TexturLesen(O / "bild.png", 16);
    ASSERT_EQ(T.Breite, 18);
    ASSERT_EQ(T.Hoehe, 9);
    for (int32_t y = 0; y < T.Hoehe; ++y) {
        // Column 17 covers only texels 68 and 69, both white.
        EXPECT_EQ(TexelVon(T, 17, y), (Texel{255, 255, 255})) << y;
    }
    // Row 8 covers only rows 32 to 34, all black left of column 68.
    EXPECT_EQ(TexelVon(T, 0, 8), (Texel{0, 0, 0}));
    EXPECT_LE(GroessteAbweichung(T, Blockmittel(Bild, 4)), 1);
}

struct Verkleinerungsfall {
    int32_t MindestBreite;
    int32_t Breite; // of the texture read
    int32_t Hoehe;
};

TEST(Textur, PngNimmtDenGroesstenGanzzahligenFaktor) {
    const Tempordner O("textur_test");
    PngSchreiben(O / "bild.png", KleinesRauschen);
    // The factor is the largest for which the width divided by it, rounded down, still reaches
    // MindestBreite; the size is then rounded up. E.g. 21: 64 / 3 = 21 whole blocks, so factor 3
    // and 22 wide. For 22, factor 3 falls short, and factor 2 gives 32.
    const std::array Faelle{
        Verkleinerungsfall{1, 1, 1},    Verkleinerungsfall{16, 16, 8},
        Verkleinerungsfall{17, 22, 11}, Verkleinerungsfall{21, 22, 11},
        Verkleinerungsfall{22, 32, 16}, Verkleinerungsfall{32, 32, 16},
        Verkleinerungsfall{33, 64, 32}, Verkleinerungsfall{1000, 64, 32},
    };
    for (const Verkleinerungsfall& F : Faelle) {
        const Textur T = TexturLesen(O / "bild.png", F.MindestBreite);
        EXPECT_EQ(T.Breite, F.Breite) << F.MindestBreite;
        EXPECT_EQ(T.Hoehe, F.Hoehe) << F.MindestBreite;
        // Rgb must hold exactly Breite * Hoehe * 3 bytes.
        EXPECT_EQ(T.Rgb.size(), static_cast<std::size_t>(T.Breite) * T.Hoehe * Kanaele);
    }
}

TEST(Textur, JpegNimmtDieKleinsteDctSkala) {
    const Tempordner O("textur_test");
    JpegSchreiben(O / "bild.jpg", Vorlage(400, 200, Bloecke));
    JpegSchreiben(O / "ungerade.jpg", Vorlage(402, 201, Bloecke));
    struct Fall {
        const char* Datei;
        Verkleinerungsfall Erwartet;
    };
    // Only the scales 1/8, 1/4, 1/2 and 1, with sizes rounded up. E.g. 402x201 at 1/8 is 51x26, so
    // a least width of 52 needs 1/4, giving 101x51.
    const std::array Faelle{
        Fall{"bild.jpg", {1, 50, 25}},        Fall{"bild.jpg", {50, 50, 25}},
        Fall{"bild.jpg", {51, 100, 50}},      Fall{"bild.jpg", {100, 100, 50}},
        Fall{"bild.jpg", {101, 200, 100}},    Fall{"bild.jpg", {200, 200, 100}},
        Fall{"bild.jpg", {201, 400, 200}},    Fall{"bild.jpg", {4000, 400, 200}},
        Fall{"ungerade.jpg", {1, 51, 26}},    Fall{"ungerade.jpg", {52, 101, 51}},
        Fall{"ungerade.jpg", {102, 201, 101}}};
    for (const Fall& F : Faelle) {
        SCOPED_TRACE(std::string(F.Datei) + " " + std::to_string(F.Erwartet.MindestBreite));
        const Textur T = TexturLesen(O / F.Datei, F.Erwartet.MindestBreite);
        EXPECT_EQ(T.Breite, F.Erwartet.Breite);
        EXPECT_EQ(T.Hoehe, F.Erwartet.Hoehe);
        EXPECT_EQ(T.Rgb.size(), static_cast<std::size_t>(T.Breite) * T.Hoehe * Kanaele);
    }
    // At 1/8 each texel is the mean of an 8x8 block, which is flat here.
    const Textur Achtel = TexturLesen(O / "bild.jpg", 1);
    EXPECT_LE(
        GroessteAbweichung(
            Achtel, Vorlage(50, 25, [](int32_t x, int32_t y) { return Bloecke(8 * x, 8 * y); })),
        3);
}

// ---- memory ----------------------------------------------------------------

// A 21600x10800 day texture read for a 1920-pixel-wide output: the whole
// process stays far below 200 MB. The child's address space is limited, so
// that an attempt to hold the whole image fails outright.
TEST(TexturSpeicher, GrossesJpegBleibtKlein) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
    constexpr int32_t Breite = 21600;
    constexpr int32_t Hoehe = 10800;
    constexpr int32_t Ausgabebreite = 1920;
    // 250 MiB of address space, well below the full image in RGB: 21600 * 10800 * 3 = 699,840,000
    // bytes, about 667 MiB.
    constexpr rlim_t Adressraum = rlim_t{250} << 20;
    // 200 << 10 = 204800 KiB.
    constexpr long GroessterResidentSpeicher = 200L << 10; // KiB, as getrusage counts
    constexpr int Toleranz = 4;
    // Red rises with x, green with y, and blue alternates in 64-wide stripes. The image is smooth
    // away from stripe edges, so an 8x8 mean stays near the pattern at the block's middle.
    const auto Muster = [](int32_t x, int32_t y) {
        return Texel{static_cast<uint8_t>(x * 255 / Breite), static_cast<uint8_t>(y * 255 / Hoehe),
                     static_cast<uint8_t>(x / 64 % 2 == 0 ? 60 : 200)};
    };
    const Tempordner O("textur_speicher");
    const auto Beginn = std::chrono::steady_clock::now();
    // Rows are made one at a time, so writing never holds the whole image either.
    JpegSchreiben(O / "tag.jpg", Breite, Hoehe, {.Qualitaet = 75}, [&](int32_t y, uint8_t* Zeile) {
        for (int32_t x = 0; x < Breite; ++x) {
            const Texel t = Muster(x, y);
            std::copy(t.begin(), t.end(), Zeile + Kanaele * x);
        }
    });
    const auto Geschrieben = std::chrono::steady_clock::now();

    // The address-space limit and the measured use apply to the child that reads, not to the
    // process that wrote the file.
    const pid_t Kind = ::fork();
    ASSERT_GE(Kind, 0);
    if (Kind == 0) {
        const rlimit Grenze{Adressraum, Adressraum};
        // Exit codes: 3 when the limit cannot be set, 1 for a wrong result, 2 for an exception, 0
        // for success. _exit skips atexit handlers and static destructors in the child.
        if (::setrlimit(RLIMIT_AS, &Grenze) != 0) {
            ::_exit(3);
        }
        try {
            const Textur T = TexturLesen(O / "tag.jpg", Ausgabebreite);
            // 1/8 is the smallest DCT scale, giving 2700x1350, still wider than 1920.
            if (T.Breite != Breite / 8 || T.Hoehe != Hoehe / 8) {
                ::_exit(1);
            }
            // Each texel the mean of an 8x8 block, sampled away from the
            // stripes' edges.
            for (int32_t y = 0; y < T.Hoehe; y += 97) {
                // Stepping x by 8 from 2 makes 8x + 4 = 20 mod 64, so each sampled block spans 16
                // to 23 within its stripe, away from both stripe edges.
                for (int32_t x = 2; x < T.Breite; x += 8) {
                    const Texel Soll = Muster(8 * x + 4, 8 * y + 4);
                    const Texel Ist = TexelVon(T, x, y);
                    for (int32_t k = 0; k < Kanaele; ++k) {
                        if (std::abs(Soll[k] - Ist[k]) > Toleranz) {
                            std::fprintf(stderr, "texel %d,%d: %d instead of %d\n", x, y, Ist[k],
                                         Soll[k]);
                            ::_exit(1);
                        }
                    }
                }
            }
            ::_exit(0);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ::_exit(2);
        }
    }
    int Status = 0;
    rusage Verbrauch{};
    // wait4 also returns the child's resource use; ru_maxrss is its peak resident size in KiB.
    ASSERT_EQ(::wait4(Kind, &Status, 0, &Verbrauch), Kind);
    const auto Gelesen = std::chrono::steady_clock::now();
    // A child ended by a signal, not an exit, fails here before any exit code is read.
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    EXPECT_LT(Verbrauch.ru_maxrss, GroessterResidentSpeicher);
    using Millisekunden = std::chrono::milliseconds;
    // Write and read times and the peak memory go into the test report as properties.
    RecordProperty(
        "schreiben_ms",
        static_cast<int>(std::chrono::duration_cast<Millisekunden>(Geschrieben - Beginn).count()));
    RecordProperty(
        "lesen_ms",
        static_cast<int>(std::chrono::duration_cast<Millisekunden>(Gelesen - Geschrieben).count()));
    RecordProperty("resident_kib", static_cast<int>(Verbrauch.ru_maxrss));
}

} // namespace
} // namespace umbrix
