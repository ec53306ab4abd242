// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/textur.h"

#include "map/srgb.h"
#include "notation/zitat.h"
#include "sky/fehler.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE and size_t declared before it
#include <cstring>
#include <fcntl.h>
#include <jpeglib.h>
#include <new>
#include <png.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace umbrix {
namespace {

constexpr int32_t Kanaele = 3;                          // bytes of a texel: R, G, B
constexpr std::size_t Lesebytes = std::size_t{1} << 16; // bytes asked of one read()
constexpr uint64_t MiB = uint64_t{1} << 20;

// A JPEG starts with its SOI marker and the first byte of the next marker; a
// PNG with its eight-byte signature.
constexpr std::array<uint8_t, 3> JpegKennung{0xFF, 0xD8, 0xFF};
constexpr std::size_t PngKennung = 8;

// libjpeg's DCT scale factors 1/8, 1/4, 1/2, 1/1: the smallest output first.
constexpr std::array<unsigned int, 4> DctNenner{8, 4, 2, 1};

// A JPEG of several scans (progressive ones above all) is decoded from all
// its DCT coefficients at full size, held at once; beyond this, reading
// would break the memory bound that scaling keeps for a baseline JPEG.
constexpr uint64_t GroessterKoeffizientenspeicher = 160 * MiB;
// libjpeg's own buffers besides the coefficients, which its memory limit counts too.
constexpr uint64_t JpegNebenspeicher = 32 * MiB;
// Real progressive JPEGs have about ten scans; a file of thousands of tiny
// scans would have each pass over every coefficient.
constexpr int GroessteScanzahl = 500;
// An interlaced PNG is only whole once its last pass is read, so it is held
// whole, at 8-bit RGB, up to this size.
constexpr uint64_t GroessterZeilensprungspeicher = 64 * MiB;

constexpr std::size_t PngMeldungslaenge = 200;
constexpr uint32_t Vollton = 255; // an 8-bit sample at its full value

std::string Meldung(const std::string& Datei, const std::string& Grund) {
    return Zitat(Datei) + ": " + Grund;
}

std::string Texel(uint64_t Breite, uint64_t Hoehe) {
    return std::to_string(Breite) + "x" + std::to_string(Hoehe) + " texels";
}

std::string Megabytes(uint64_t Bytes) {
    return std::to_string((Bytes + MiB - 1) / MiB) + " MB";
}

// Refuses a declared size before any texel is allocated for it.
void GroessePruefen(const std::string& Datei, uint64_t Breite, uint64_t Hoehe) {
    if (Breite > GroessteTexturbreite || Hoehe > GroessteTexturhoehe) {
        throw Fehler(Meldung(Datei, Texel(Breite, Hoehe) +
                                        " is larger than the largest texture taken, " +
                                        std::to_string(GroessteTexturbreite) + "x" +
                                        std::to_string(GroessteTexturhoehe)));
    }
    const uint64_t Doppelt = 2 * Hoehe;
    if (Hoehe == 0 || Breite + 1 < Doppelt || Breite > Doppelt + 1) {
        throw Fehler(Meldung(Datei, Texel(Breite, Hoehe) +
                                        " is not twice as wide as high, as a map of the "
                                        "whole Earth is"));
    }
}

// Makes T Breite x Hoehe with room for all its texels, none yet filled in.
void TexturAnlegen(Textur& T, const std::string& Datei, uint32_t Breite, uint32_t Hoehe) {
    T.Breite = static_cast<int32_t>(Breite);
    T.Hoehe = static_cast<int32_t>(Hoehe);
    try {
        T.Rgb.reserve(std::size_t{Breite} * Hoehe * Kanaele);
    } catch (const std::bad_alloc&) {
        throw Fehler(Meldung(Datei, "not enough memory for a texture of " + Texel(Breite, Hoehe)));
    }
}

// Appends one row of T's texels and returns where they go; T has room for
// them, so nothing is allocated.
uint8_t* NeueZeile(Textur& T) noexcept {
    const std::size_t Anfang = T.Rgb.size();
    T.Rgb.resize(Anfang + static_cast<std::size_t>(T.Breite) * Kanaele);
    return T.Rgb.data() + Anfang;
}

bool Vollstaendig(const Textur& T) {
    return T.Rgb.size() == static_cast<std::size_t>(T.Breite) * T.Hoehe * Kanaele;
}

// ---- the file --------------------------------------------------------------

// The file's bytes, a buffer at a time.
class Quelle {
public:
    explicit Quelle(const std::string& Datei) : Puffer_(Lesebytes) {
        // Without O_NONBLOCK, opening a named pipe would wait for a writer
        // before it could be refused.
        Nummer_ = ::open(Datei.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (Nummer_ < 0) {
            throw Fehler(Meldung(Datei, std::strerror(errno)));
        }
        struct stat Art {};
        if (::fstat(Nummer_, &Art) != 0) {
            const int Nummer = errno;
            ::close(Nummer_);
            throw Fehler(Meldung(Datei, std::strerror(Nummer)));
        }
        // A photograph is a file of a known end, as the coastlines are: a pipe
        // or device could keep the program waiting, or reading, for ever.
        if (!S_ISREG(Art.st_mode)) {
            ::close(Nummer_);
            throw Fehler(Meldung(Datei, S_ISDIR(Art.st_mode) ? std::strerror(EISDIR)
                                                             : "not a regular file"));
        }
        const int Schalter = ::fcntl(Nummer_, F_GETFL);
        if (Schalter < 0 || ::fcntl(Nummer_, F_SETFL, Schalter & ~O_NONBLOCK) != 0) {
            const int Nummer = errno;
            ::close(Nummer_);
            throw Fehler(Meldung(Datei, std::strerror(Nummer)));
        }
        while (Gefuellt_ < PngKennung && Lesen(Gefuellt_)) {
        }
    }
    Quelle(const Quelle&) = delete;
    Quelle& operator=(const Quelle&) = delete;
    ~Quelle() { ::close(Nummer_); }

    // The bytes read and not yet taken.
    std::span<const uint8_t> Vorrat() const {
        return std::span<const uint8_t>(Puffer_).subspan(Lage_, Gefuellt_ - Lage_);
    }
    void Nehmen(std::size_t Bytes) noexcept { Lage_ += Bytes; }

    // Reads the next bytes in place of the buffer's; false at the end of the
    // file or on a read error (then Fehlernummer() is its errno).
    bool Nachladen() noexcept {
        Lage_ = 0;
        Gefuellt_ = 0;
        return Lesen(0);
    }
    int Fehlernummer() const { return Fehlernummer_; }

private:
    bool Lesen(std::size_t Ab) noexcept {
        for (;;) {
            const ssize_t n = ::read(Nummer_, Puffer_.data() + Ab, Puffer_.size() - Ab);
            if (n > 0) {
                Gefuellt_ = Ab + static_cast<std::size_t>(n);
                return true;
            }
            if (n == 0 || errno != EINTR) {
                Fehlernummer_ = n == 0 ? 0 : errno;
                return false;
            }
        }
    }

    int Nummer_ = -1;
    std::vector<uint8_t> Puffer_;
    std::size_t Lage_ = 0;
    std::size_t Gefuellt_ = 0;
    int Fehlernummer_ = 0;
};

// Why a decoder's run was broken off.
enum class Abbruch {
    Decoder,    // its own error or warning, in its text
    Dateiende,  // the file ended before the image did
    Lesefehler, // read() failed
    ZuVieleScans,
};

[[noreturn]] void Abbrechen(const std::string& Datei, Abbruch Grund, const Quelle& Q,
                            const std::string& Format, const char* Decodertext) {
    switch (Grund) {
    case Abbruch::Dateiende:
        throw Fehler(Meldung(Datei, "the file is truncated"));
    case Abbruch::Lesefehler:
        throw Fehler(Meldung(Datei, std::strerror(Q.Fehlernummer())));
    case Abbruch::ZuVieleScans:
        throw Fehler(Meldung(Datei, "a JPEG of more than " + std::to_string(GroessteScanzahl) +
                                        " scans is not taken"));
    case Abbruch::Decoder:
        break;
    }
    // The decoders' texts may quote chunk names and numbers from the file.
    throw Fehler(Meldung(Datei, "cannot decode the " + Format + ": " + Zitieren(Decodertext)));
}

// ---- JPEG ----------------------------------------------------------------

// What the libjpeg calls of one file share with their callbacks.
struct JpegLauf {
    explicit JpegLauf(Quelle& Datei) : Q(Datei) {
        Info.err = jpeg_std_error(&Fehlerverwaltung);
        Info.client_data = this;
    }
    JpegLauf(const JpegLauf&) = delete;
    JpegLauf& operator=(const JpegLauf&) = delete;
    ~JpegLauf() { jpeg_destroy_decompress(&Info); }

    jpeg_decompress_struct Info{};
    jpeg_error_mgr Fehlerverwaltung{};
    jpeg_source_mgr Zufluss{};
    jpeg_progress_mgr Fortschritt{};
    std::jmp_buf Sprung{};
    Quelle& Q;
    Abbruch Grund = Abbruch::Decoder;
    std::array<char, JMSG_LENGTH_MAX> Text{};
};

JpegLauf& LaufVon(void* Klient) {
    return *static_cast<JpegLauf*>(Klient);
}

// libjpeg reports an error by calling this, which must not return: it keeps
// the text and jumps back to the setjmp of the running step.
[[noreturn]] void JpegFehler(j_common_ptr I) {
    JpegLauf& L = LaufVon(I->client_data);
    (*I->err->format_message)(I, L.Text.data());
    std::longjmp(L.Sprung, 1);
}

// A warning is corrupt data that libjpeg papers over with grey or smeared
// texels: a half-grey texture is no success, so it ends the reading as an
// error does. Trace messages (levels 0 and up) are dropped.
void JpegNachricht(j_common_ptr I, int Stufe) {
    if (Stufe < 0) {
        JpegFehler(I);
    }
}

void JpegAnfangen(j_decompress_ptr) {}
void JpegEnden(j_decompress_ptr) {}

boolean JpegNachladen(j_decompress_ptr I) {
    JpegLauf& L = LaufVon(I->client_data);
    if (!L.Q.Nachladen()) {
        L.Grund = L.Q.Fehlernummer() != 0 ? Abbruch::Lesefehler : Abbruch::Dateiende;
        std::longjmp(L.Sprung, 1);
    }
    I->src->next_input_byte = L.Q.Vorrat().data();
    I->src->bytes_in_buffer = L.Q.Vorrat().size();
    return TRUE;
}

void JpegUeberspringen(j_decompress_ptr I, long Bytes) {
    if (Bytes <= 0) {
        return;
    }
    auto Rest = static_cast<std::size_t>(Bytes);
    while (Rest > I->src->bytes_in_buffer) {
        Rest -= I->src->bytes_in_buffer;
        JpegNachladen(I);
    }
    I->src->next_input_byte += Rest;
    I->src->bytes_in_buffer -= Rest;
}

void JpegFortschritt(j_common_ptr I) {
    JpegLauf& L = LaufVon(I->client_data);
    if (L.Info.input_scan_number > GroessteScanzahl) {
        L.Grund = Abbruch::ZuVieleScans;
        std::longjmp(L.Sprung, 1);
    }
}

// Every libjpeg call runs in one of the two steps below. An error longjmps
// back to the step's setjmp; these frames hold no object with a destructor,
// nor do the callbacks, so the jump skips none.

// The header, the output's colour space, and the DCT scale that gives the
// smallest output with at least MindestBreite texels across.
bool JpegKopfLesen(JpegLauf& L, int32_t MindestBreite) {
    if (setjmp(L.Sprung) != 0) {
        return false;
    }
    jpeg_create_decompress(&L.Info);
    L.Info.mem->max_memory_to_use =
        static_cast<long>(GroessterKoeffizientenspeicher + JpegNebenspeicher);
    L.Info.src = &L.Zufluss;
    L.Info.progress = &L.Fortschritt;
    jpeg_read_header(&L.Info, TRUE);
    switch (L.Info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_RGB:
    case JCS_YCbCr:
        L.Info.out_color_space = JCS_RGB;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        L.Info.out_color_space = JCS_CMYK;
        break;
    default:
        break;
    }
    for (const unsigned int Nenner : DctNenner) {
        L.Info.scale_num = 1;
        L.Info.scale_denom = Nenner;
        jpeg_calc_output_dimensions(&L.Info);
        if (L.Info.output_width >= static_cast<JDIMENSION>(MindestBreite)) {
            break;
        }
    }
    return true;
}

// Inks to light: the sample of each ink is how much paper shows through it
// (Adobe's inverted CMYK, as Photoshop writes it), or how much ink there is.
void CmykNachRgb(const uint8_t* Cmyk, uint8_t* Rgb, int32_t Breite, bool Invertiert) noexcept {
    const uint32_t Umkehr = Invertiert ? 0 : Vollton;
    for (int32_t x = 0; x < Breite; ++x, Cmyk += 4, Rgb += Kanaele) {
        const uint32_t Schwarz = Cmyk[3] ^ Umkehr;
        for (int32_t k = 0; k < Kanaele; ++k) {
            Rgb[k] = static_cast<uint8_t>(((Cmyk[k] ^ Umkehr) * Schwarz + Vollton / 2) / Vollton);
        }
    }
}

// The texels, row by row straight into T (through Cmyk for a CMYK file).
bool JpegZeilenLesen(JpegLauf& L, Textur& T, std::vector<uint8_t>& Cmyk) {
    if (setjmp(L.Sprung) != 0) {
        return false;
    }
    jpeg_start_decompress(&L.Info);
    if (L.Info.output_width != static_cast<JDIMENSION>(T.Breite) ||
        L.Info.output_height != static_cast<JDIMENSION>(T.Hoehe)) {
        return false;
    }
    while (L.Info.output_scanline < L.Info.output_height) {
        uint8_t* Ziel = NeueZeile(T);
        JSAMPROW Zeile = Cmyk.empty() ? Ziel : Cmyk.data();
        if (jpeg_read_scanlines(&L.Info, &Zeile, 1) != 1) {
            return false;
        }
        if (!Cmyk.empty()) {
            CmykNachRgb(Cmyk.data(), Ziel, T.Breite, L.Info.saw_Adobe_marker != 0);
        }
    }
    jpeg_finish_decompress(&L.Info);
    return true;
}

// The bytes of the DCT coefficients libjpeg holds at once for a JPEG of
// several scans: all of them, each component padded to whole MCUs.
uint64_t Koeffizientenbytes(const jpeg_decompress_struct& I) {
    uint64_t Bytes = 0;
    for (int k = 0; k < I.num_components; ++k) {
        const jpeg_component_info& K = I.comp_info[k];
        const auto Aufrunden = [](uint64_t Wert, uint64_t Raster) {
            return (Wert + Raster - 1) / Raster * Raster;
        };
        Bytes += Aufrunden(K.width_in_blocks, static_cast<uint64_t>(K.h_samp_factor)) *
                 Aufrunden(K.height_in_blocks, static_cast<uint64_t>(K.v_samp_factor)) *
                 sizeof(JBLOCK);
    }
    return Bytes;
}

Textur JpegLesen(Quelle& Q, const std::string& Datei, int32_t MindestBreite) {
    JpegLauf L(Q);
    L.Fehlerverwaltung.error_exit = JpegFehler;
    L.Fehlerverwaltung.emit_message = JpegNachricht;
    L.Zufluss.init_source = JpegAnfangen;
    L.Zufluss.fill_input_buffer = JpegNachladen;
    L.Zufluss.skip_input_data = JpegUeberspringen;
    L.Zufluss.resync_to_restart = jpeg_resync_to_restart;
    L.Zufluss.term_source = JpegEnden;
    L.Zufluss.next_input_byte = Q.Vorrat().data();
    L.Zufluss.bytes_in_buffer = Q.Vorrat().size();
    L.Fortschritt.progress_monitor = JpegFortschritt;
    if (!JpegKopfLesen(L, MindestBreite)) {
        Abbrechen(Datei, L.Grund, Q, "JPEG", L.Text.data());
    }
    const jpeg_decompress_struct& I = L.Info;
    GroessePruefen(Datei, I.image_width, I.image_height);
    if (I.out_color_space != JCS_RGB && I.out_color_space != JCS_CMYK) {
        throw Fehler(Meldung(Datei, "a JPEG of " + std::to_string(I.num_components) +
                                        " colour components is neither grey, RGB nor CMYK"));
    }
    if (jpeg_has_multiple_scans(&L.Info) != 0) {
        const uint64_t Bytes = Koeffizientenbytes(I);
        if (Bytes > GroessterKoeffizientenspeicher) {
            throw Fehler(Meldung(Datei, "a progressive JPEG of " +
                                            Texel(I.image_width, I.image_height) + " needs " +
                                            Megabytes(Bytes) + " to decode, more than the " +
                                            Megabytes(GroessterKoeffizientenspeicher) +
                                            " taken; save it as a baseline JPEG"));
        }
    }
    Textur T;
    TexturAnlegen(T, Datei, I.output_width, I.output_height);
    std::vector<uint8_t> Cmyk;
    if (I.out_color_space == JCS_CMYK) {
        Cmyk.resize(std::size_t{I.output_width} * 4);
    }
    L.Grund = Abbruch::Decoder;
    std::strcpy(L.Text.data(), "the decoder's output does not match its header");
    if (!JpegZeilenLesen(L, T, Cmyk) || !Vollstaendig(T)) {
        Abbrechen(Datei, L.Grund, Q, "JPEG", L.Text.data());
    }
    return T;
}

// ---- PNG -------------------------------------------------------------------

// Averages blocks of Faktor x Faktor texels in linear light as the rows come
// in one by one, into a texture of ceil(Breite / Faktor) texels across; a
// block cut off by the right or bottom edge averages the texels it has.
class Verkleinerung {
public:
    Verkleinerung(Textur& Ziel, const std::string& Datei, uint32_t Breite, uint32_t Hoehe,
                  uint32_t Faktor)
        : Ziel_(Ziel), Breite_(Breite), Hoehe_(Hoehe), Faktor_(Faktor),
          Summen_(Faktor > 1 ? std::size_t{(Breite + Faktor - 1) / Faktor} * Kanaele : 0) {
        TexturAnlegen(Ziel, Datei, (Breite + Faktor - 1) / Faktor, (Hoehe + Faktor - 1) / Faktor);
    }

    // Takes the next row of Breite texels, 8-bit RGB.
    void Zeile(const uint8_t* Rgb) noexcept {
        if (Faktor_ == 1) {
            std::memcpy(NeueZeile(Ziel_), Rgb, std::size_t{Breite_} * Kanaele);
            return;
        }
        const std::array<float, 256>& Linear = SrgbTabelle();
        double* Summe = Summen_.data();
        for (uint32_t x = 0; x < Breite_; Summe += Kanaele) {
            const uint32_t Ende = std::min(x + Faktor_, Breite_);
            for (; x < Ende; ++x, Rgb += Kanaele) {
                for (int32_t k = 0; k < Kanaele; ++k) {
                    Summe[k] += Linear[Rgb[k]];
                }
            }
        }
        ++Zeilen_;
        ++Gelesen_;
        if (Zeilen_ == Faktor_ || Gelesen_ == Hoehe_) {
            Ausgeben();
        }
    }

private:
    void Ausgeben() noexcept {
        uint8_t* Ziel = NeueZeile(Ziel_);
        for (std::size_t i = 0; i < Summen_.size(); ++i) {
            const uint32_t Links = static_cast<uint32_t>(i / Kanaele) * Faktor_;
            const uint32_t Spalten = std::min(Faktor_, Breite_ - Links);
            Ziel[i] = SrgbCode(static_cast<float>(Summen_[i] / (Spalten * Zeilen_)));
            Summen_[i] = 0;
        }
        Zeilen_ = 0;
    }

    Textur& Ziel_;
    uint32_t Breite_;
    uint32_t Hoehe_;
    uint32_t Faktor_;
    std::vector<double> Summen_; // linear light of the blocks' texels so far, per channel
    uint32_t Zeilen_ = 0;        // rows in the blocks so far
    uint32_t Gelesen_ = 0;
};

// What the libpng calls of one file share with their callbacks.
struct PngLauf {
    Quelle& Q;
    Abbruch Grund = Abbruch::Decoder;
    std::array<char, PngMeldungslaenge> Text{};
};

// libpng reports an error by calling this, which must not return: it keeps
// the text and jumps back to the setjmp of the running step.
[[noreturn]] void PngFehler(png_structp Png, png_const_charp Text) {
    auto* L = static_cast<PngLauf*>(png_get_error_ptr(Png));
    std::strncpy(L->Text.data(), Text, L->Text.size() - 1);
    png_longjmp(Png, 1);
}

// libpng prefixes what it says of a chunk with the chunk's name, whose first
// letter is lower case for the ancillary chunks (text, colour profiles, ...),
// which the texels never depend on. Any other warning (extra or missing image
// data, a palette index out of range) means wrong texels: an error here.
void PngWarnung(png_structp Png, png_const_charp Text) {
    const auto Buchstabe = [](char c) { return ('a' <= c && c <= 'z') || ('A' <= c && c <= 'Z'); };
    const bool Nebenchunk = std::strlen(Text) > 5 && 'a' <= Text[0] && Text[0] <= 'z' &&
                            Buchstabe(Text[1]) && Buchstabe(Text[2]) && Buchstabe(Text[3]) &&
                            Text[4] == ':' && Text[5] == ' ';
    if (!Nebenchunk) {
        PngFehler(Png, Text);
    }
}

void PngDatenLesen(png_structp Png, png_bytep Ziel, png_size_t Laenge) {
    auto* L = static_cast<PngLauf*>(png_get_io_ptr(Png));
    while (Laenge > 0) {
        if (L->Q.Vorrat().empty() && !L->Q.Nachladen()) {
            L->Grund = L->Q.Fehlernummer() != 0 ? Abbruch::Lesefehler : Abbruch::Dateiende;
            png_error(Png, "the file ends early");
        }
        const std::size_t Stueck = std::min(Laenge, L->Q.Vorrat().size());
        std::memcpy(Ziel, L->Q.Vorrat().data(), Stueck);
        L->Q.Nehmen(Stueck);
        Ziel += Stueck;
        Laenge -= Stueck;
    }
}

class PngLeser {
public:
    explicit PngLeser(PngLauf& L)
        : Png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &L, PngFehler, PngWarnung)),
          Info_(Png_ != nullptr ? png_create_info_struct(Png_) : nullptr) {
        if (Info_ == nullptr) {
            png_destroy_read_struct(&Png_, nullptr, nullptr);
            throw std::bad_alloc();
        }
        png_set_read_fn(Png_, &L, PngDatenLesen);
    }
    PngLeser(const PngLeser&) = delete;
    PngLeser& operator=(const PngLeser&) = delete;
    ~PngLeser() { png_destroy_read_struct(&Png_, &Info_, nullptr); }
    png_structp Png() const { return Png_; }
    png_infop Info() const { return Info_; }

private:
    png_structp Png_;
    png_infop Info_;
};

// Every libpng call that can fail runs in one of the three steps below. An
// error longjmps back to the step's setjmp; these frames hold no object with
// a destructor, nor do the callbacks, so the jump skips none.

bool PngKopfLesen(png_structp Png, png_infop Info) {
    if (setjmp(png_jmpbuf(Png)) != 0) {
        return false;
    }
    // A damaged chunk is a damaged file, whichever chunk it is.
    png_set_crc_action(Png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
    png_read_info(Png, Info);
    return true;
}

// Asks for 8-bit RGB rows whatever the file holds; true with the bytes of a
// row libpng will then write.
bool PngUmformen(png_structp Png, png_infop Info, png_size_t& Zeilenbytes) {
    if (setjmp(png_jmpbuf(Png)) != 0) {
        return false;
    }
    png_set_expand(Png); // palette to RGB, grey of 1, 2 or 4 bits to 8
    png_set_scale_16(Png);
    png_set_strip_alpha(Png);
    png_set_gray_to_rgb(Png);
    png_set_interlace_handling(Png);
    png_read_update_info(Png, Info);
    Zeilenbytes = png_get_rowbytes(Png, Info);
    return true;
}

// An interlaced image is read whole into Ganz; any other row by row into V.
bool PngZeilenLesen(png_structp Png, uint32_t Hoehe, Verkleinerung& V, std::vector<uint8_t>& Zeile,
                    std::vector<png_bytep>& Ganz) {
    if (setjmp(png_jmpbuf(Png)) != 0) {
        return false;
    }
    if (!Ganz.empty()) {
        png_read_image(Png, Ganz.data());
    } else {
        for (uint32_t y = 0; y < Hoehe; ++y) {
            png_read_row(Png, Zeile.data(), nullptr);
            V.Zeile(Zeile.data());
        }
    }
    png_read_end(Png, nullptr);
    return true;
}

Textur PngLesen(Quelle& Q, const std::string& Datei, int32_t MindestBreite) {
    PngLauf L{Q};
    const PngLeser P(L);
    if (!PngKopfLesen(P.Png(), P.Info())) {
        Abbrechen(Datei, L.Grund, Q, "PNG", L.Text.data());
    }
    const png_uint_32 Breite = png_get_image_width(P.Png(), P.Info());
    const png_uint_32 Hoehe = png_get_image_height(P.Png(), P.Info());
    GroessePruefen(Datei, Breite, Hoehe);
    const bool Zeilensprung = png_get_interlace_type(P.Png(), P.Info()) != PNG_INTERLACE_NONE;
    const uint64_t Ganzbytes = uint64_t{Breite} * Hoehe * Kanaele;
    if (Zeilensprung && Ganzbytes > GroessterZeilensprungspeicher) {
        throw Fehler(Meldung(Datei, "an interlaced PNG of " + Texel(Breite, Hoehe) +
                                        " is read whole, and is larger than the " +
                                        Megabytes(GroessterZeilensprungspeicher) +
                                        " taken; save it without interlacing"));
    }
    png_size_t Zeilenbytes = 0;
    if (!PngUmformen(P.Png(), P.Info(), Zeilenbytes)) {
        Abbrechen(Datei, L.Grund, Q, "PNG", L.Text.data());
    }
    if (Zeilenbytes != std::size_t{Breite} * Kanaele) {
        Abbrechen(Datei, Abbruch::Decoder, Q, "PNG", "its rows are not 8-bit RGB");
    }

    const auto Faktor =
        static_cast<uint32_t>(std::max<int64_t>(1, int64_t{Breite} / MindestBreite));
    Textur T;
    Verkleinerung V(T, Datei, Breite, Hoehe, Faktor);
    std::vector<uint8_t> Zeile;
    std::vector<png_bytep> Ganz;
    try {
        Zeile.resize(Zeilensprung ? Ganzbytes : Zeilenbytes);
        if (Zeilensprung) {
            Ganz.resize(Hoehe);
            for (uint32_t y = 0; y < Hoehe; ++y) {
                Ganz[y] = Zeile.data() + y * Zeilenbytes;
            }
        }
    } catch (const std::bad_alloc&) {
        throw Fehler(Meldung(Datei, "not enough memory to read an interlaced PNG of " +
                                        Texel(Breite, Hoehe)));
    }
    if (!PngZeilenLesen(P.Png(), Hoehe, V, Zeile, Ganz)) {
        Abbrechen(Datei, L.Grund, Q, "PNG", L.Text.data());
    }
    for (png_bytep Reihe : Ganz) {
        V.Zeile(Reihe);
    }
    return T;
}

} // namespace

Textur TexturLesen(const std::string& Datei, int32_t MindestBreite) {
    MindestBreite = std::max<int32_t>(MindestBreite, 1);
    try {
        Quelle Q(Datei);
        const std::span<const uint8_t> Anfang = Q.Vorrat();
        if (Anfang.empty()) {
            throw Fehler(Meldung(Datei, Q.Fehlernummer() != 0 ? std::strerror(Q.Fehlernummer())
                                                              : "the file is empty"));
        }
        if (Anfang.size() >= JpegKennung.size() &&
            std::equal(JpegKennung.begin(), JpegKennung.end(), Anfang.begin())) {
            return JpegLesen(Q, Datei, MindestBreite);
        }
        if (Anfang.size() >= PngKennung && png_sig_cmp(Anfang.data(), 0, PngKennung) == 0) {
            return PngLesen(Q, Datei, MindestBreite);
        }
        // A read error after the first bytes is the more useful message.
        throw Fehler(Meldung(Datei, Q.Fehlernummer() != 0 ? std::strerror(Q.Fehlernummer())
                                                          : "not a JPEG or PNG image"));
    } catch (const std::bad_alloc&) {
        throw Fehler(Meldung(Datei, "not enough memory to read it"));
    }
}

} // namespace umbrix
