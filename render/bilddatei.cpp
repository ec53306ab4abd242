// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/bilddatei.h"

#include "map/simd.h"
#include "sky/fehler.h"

#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace umbrix {

// A frame is long runs of one colour whose rows mostly repeat the row
// above: the Up filter turns those into zeros and run-length matching packs
// both. That costs a few per cent more time than no filter for a third fewer
// bytes; deflate's own match search is as fast at level 1 with files twice
// as large, and more than twice as slow from level 6 on with files still
// larger (bench/bilddatei_bench.cpp).
const PngVerfahren PngStandard{1, Z_RLE, PNG_FILTER_UP, 1U << 16};

// A photograph's rows hardly repeat; predicting each byte from the mean of
// its left and upper neighbours gives nearly the smallest file at level 1,
// no slower than Up, which is 2 % larger; Paeth is 3 % smaller and 20 %
// slower, levels 2 to 6 2 to 8 % smaller and 40 % to 3 times slower.
// libdeflate is twice as fast as zlib at level 1, for a smaller file
// (measured on a 3840 x 2160 photograph in bench/bilddatei_bench.cpp).
const RgbPngVerfahren RgbPngStandard{1, Zeilenfilter::Average, 1U << 16};

namespace {

constexpr uint32_t RgbMaske = 0x00FFFFFF; // a pixel word without its unused top byte
constexpr int32_t Rotlage = 16;           // bit positions in 0xFFRRGGBB
constexpr int32_t Gruenlage = 8;
constexpr int32_t Kanalbytes = 3; // bytes of one RGB pixel in every format written here
constexpr int32_t Kanaltiefe = 8; // bits per sample

uint8_t Rotwert(uint32_t Pixel) {
    return static_cast<uint8_t>(Pixel >> Rotlage);
}
uint8_t Gruenwert(uint32_t Pixel) {
    return static_cast<uint8_t>(Pixel >> Gruenlage);
}
uint8_t Blauwert(uint32_t Pixel) {
    return static_cast<uint8_t>(Pixel);
}

std::span<const uint32_t> Bildzeile(const Bitmap& B, int32_t y) {
    return std::span(B.Pixel).subspan(static_cast<std::size_t>(y) * B.Breite, B.Breite);
}

// The pixels' red, green and blue bytes in that order from Ziel on. Each
// pixel is stored as one word whose fourth byte the next pixel overwrites:
// one store instead of three.
void RgbAblegen(std::span<const uint32_t> Pixel, uint8_t* Ziel) {
    if (Pixel.empty()) {
        return;
    }
    for (const uint32_t P : Pixel.first(Pixel.size() - 1)) {
        const uint32_t Wort = std::endian::native == std::endian::little
                                  ? __builtin_bswap32(P) >> Kanaltiefe
                                  : P << Kanaltiefe;
        std::memcpy(Ziel, &Wort, sizeof Wort);
        Ziel += Kanalbytes;
    }
    const uint32_t Letztes = Pixel.back();
    Ziel[0] = Rotwert(Letztes);
    Ziel[1] = Gruenwert(Letztes);
    Ziel[2] = Blauwert(Letztes);
}

void TextSchreiben(Bytesenke& Senke, std::string_view Text) {
    Senke.Schreiben(std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
}

// ---- PNG -----------------------------------------------------------------

constexpr std::size_t Meldungslaenge = 200;

#if UMBRIX_SSE2
using Farbblock = __m128i;

Farbblock Gleichfarbig(uint32_t Farbe) {
    return _mm_set1_epi32(static_cast<int>(Farbe));
}

// Whether the pixels of the block from P on all have the colour Farbe (masked).
bool BlockGleich(const uint32_t* P, Farbblock Farbe) {
    constexpr int32_t AlleBytesGleich = 0xFFFF; // one movemask bit per byte
    const __m128i Maske = _mm_set1_epi32(static_cast<int>(RgbMaske));
    const __m128i Werte =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)), Maske);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(Werte, Farbe)) == AlleBytesGleich;
}
#else
// The same four pixels in one 128-bit register on every target that has one.
using Farbblock = uint32_t __attribute__((vector_size(4 * sizeof(uint32_t))));

Farbblock Gleichfarbig(uint32_t Farbe) {
    return Farbblock{Farbe, Farbe, Farbe, Farbe};
}

// Whether the pixels of the block from P on all have the colour Farbe
// (masked): the bits that differ, folded into two words without comparing
// lane by lane.
bool BlockGleich(const uint32_t* P, Farbblock Farbe) {
    Farbblock Werte;
    std::memcpy(&Werte, P, sizeof Werte);
    const Farbblock Abweichung = (Werte ^ Farbe) & RgbMaske;
    std::array<uint64_t, sizeof(Farbblock) / sizeof(uint64_t)> Haelften;
    std::memcpy(Haelften.data(), &Abweichung, sizeof Abweichung);
    return (Haelften[0] | Haelften[1]) == 0;
}
#endif

// Pixels compared at once with the colour of a run.
constexpr std::size_t Block = sizeof(Farbblock) / sizeof(uint32_t);

// Calls Lauf(Farbe, Anfang, Laenge) for each run of one colour (masked) in
// Pixel, from the left, until Lauf returns false. A frame is mostly long
// runs, so a run is followed a block of pixels at a time.
template <class F> void Farblaeufe(std::span<const uint32_t> Pixel, F&& Lauf) {
    const std::size_t n = Pixel.size();
    std::size_t Anfang = 0;
    while (Anfang < n) {
        const uint32_t Farbe = Pixel[Anfang] & RgbMaske;
        const Farbblock Gesucht = Gleichfarbig(Farbe);
        std::size_t Ende = Anfang + 1;
        while (Ende + Block <= n && BlockGleich(&Pixel[Ende], Gesucht)) {
            Ende += Block;
        }
        while (Ende < n && (Pixel[Ende] & RgbMaske) == Farbe) {
            ++Ende;
        }
        if (!Lauf(Farbe, Anfang, Ende - Anfang)) {
            return;
        }
        Anfang = Ende;
    }
}

// The frame's distinct colours in ascending order, or none when it has more
// than a palette holds; only the colour of each run is looked up.
std::vector<uint32_t> Farbliste(const Bitmap& B) {
    std::vector<uint32_t> Farben;
    Farben.reserve(PaletteGroesse);
    bool Passt = true;
    Farblaeufe(B.Pixel, [&](uint32_t Farbe, std::size_t, std::size_t) {
        const auto Stelle = std::lower_bound(Farben.begin(), Farben.end(), Farbe);
        if (Stelle == Farben.end() || *Stelle != Farbe) {
            Passt = Farben.size() < PaletteGroesse;
            if (Passt) {
                Farben.insert(Stelle, Farbe);
            }
        }
        return Passt;
    });
    if (!Passt) {
        Farben.clear();
    }
    return Farben;
}

// What the libpng calls of one image share with their callbacks.
struct PngLauf {
    const Bitmap& Bild;
    Bytesenke& Senke;
    const std::vector<uint32_t>& Farben;
    std::array<png_color, PaletteGroesse> Palette{};
    std::vector<uint8_t> Zeile;
    std::exception_ptr Senkenfehler; // what the sink threw
    std::array<char, Meldungslaenge> Meldung{};
};

void ZeileFuellen(PngLauf& L, int32_t y) noexcept {
    const std::span<const uint32_t> Pixel = Bildzeile(L.Bild, y);
    uint8_t* Ziel = L.Zeile.data();
    Farblaeufe(Pixel, [&](uint32_t Farbe, std::size_t Anfang, std::size_t Laenge) {
        const auto Index = static_cast<uint8_t>(
            std::lower_bound(L.Farben.begin(), L.Farben.end(), Farbe) - L.Farben.begin());
        std::memset(Ziel + Anfang, Index, Laenge);
        return true;
    });
}

// libpng reports an error by calling this, which must not return: it keeps
// the text and jumps back to the setjmp in PngAblauf.
[[noreturn]] void PngFehler(png_structp Png, png_const_charp Text) {
    auto* L = static_cast<PngLauf*>(png_get_error_ptr(Png));
    std::strncpy(L->Meldung.data(), Text, L->Meldung.size() - 1);
    png_longjmp(Png, 1);
}

// Warnings would go to standard error; none of them makes the file wrong.
void PngWarnung(png_structp, png_const_charp) {}

// An exception must not unwind through libpng's C frames: the sink's is kept
// and turned into a libpng error once its handler has been left.
void PngDatenSchreiben(png_structp Png, png_bytep Daten, png_size_t Laenge) {
    auto* L = static_cast<PngLauf*>(png_get_io_ptr(Png));
    try {
        L->Senke.Schreiben(std::span<const uint8_t>(Daten, Laenge));
        return;
    } catch (...) {
        L->Senkenfehler = std::current_exception();
    }
    png_error(Png, "write failed");
}

void PngDatenLeeren(png_structp) {}

// Every libpng call of one image runs in here. A libpng error longjmps back
// to the setjmp below; this frame holds no object with a destructor, nor do
// the callbacks where they raise an error, so the jump skips none.
bool PngAblauf(png_structp Png, png_infop Info, PngLauf& L, const PngVerfahren& V) {
    if (setjmp(png_jmpbuf(Png)) != 0) {
        return false;
    }
    png_set_write_fn(Png, &L, PngDatenSchreiben, PngDatenLeeren);
    png_set_IHDR(Png, Info, static_cast<png_uint_32>(L.Bild.Breite),
                 static_cast<png_uint_32>(L.Bild.Hoehe), Kanaltiefe, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(Png, Info, L.Palette.data(), static_cast<int>(L.Farben.size()));
    png_set_compression_level(Png, V.Stufe);
    png_set_compression_strategy(Png, V.Strategie);
    png_set_filter(Png, PNG_FILTER_TYPE_BASE, V.Filter);
    png_set_compression_buffer_size(Png, V.Blockbytes);
    png_write_info(Png, Info);
    for (int32_t y = 0; y < L.Bild.Hoehe; ++y) {
        ZeileFuellen(L, y);
        png_write_row(Png, L.Zeile.data());
    }
    png_write_end(Png, nullptr);
    return true;
}

class PngSchreiber {
public:
    explicit PngSchreiber(PngLauf& L)
        : Png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &L, PngFehler, PngWarnung)),
          Info_(Png_ != nullptr ? png_create_info_struct(Png_) : nullptr) {
        if (Info_ == nullptr) {
            png_destroy_write_struct(&Png_, nullptr);
            throw Kodierfehler("not enough memory to encode a PNG");
        }
    }
    PngSchreiber(const PngSchreiber&) = delete;
    PngSchreiber& operator=(const PngSchreiber&) = delete;
    ~PngSchreiber() { png_destroy_write_struct(&Png_, &Info_); }
    png_structp Png() const { return Png_; }
    png_infop Info() const { return Info_; }

private:
    png_structp Png_;
    png_infop Info_;
};

// ---- RGB PNG ---------------------------------------------------------------

// A photograph's rows are filtered into one buffer and deflated at once by
// libdeflate, twice as fast as zlib through libpng for a smaller file
// (bench/bilddatei_bench.cpp); the chunks around it are written here.

constexpr std::array<uint8_t, 8> PngSignatur{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t PngTyplaenge = 4;
constexpr int32_t KleinsteDeflatestufe = 0;
constexpr int32_t GroessteDeflatestufe = 12;

void Gross32(uint8_t* Ziel, uint32_t Wert) {
    for (int32_t i = 3; i >= 0; --i) {
        *Ziel++ = static_cast<uint8_t>(Wert >> (i * Kanaltiefe));
    }
}

void PngBlockSchreiben(Bytesenke& Senke, std::string_view Typ, std::span<const uint8_t> Daten) {
    std::array<uint8_t, sizeof(uint32_t) + PngTyplaenge> Kopf{};
    Gross32(Kopf.data(), static_cast<uint32_t>(Daten.size()));
    std::memcpy(Kopf.data() + sizeof(uint32_t), Typ.data(), PngTyplaenge);
    uint32_t Pruefsumme = libdeflate_crc32(0, Typ.data(), PngTyplaenge);
    if (!Daten.empty()) { // a null buffer would restart the sum
        Pruefsumme = libdeflate_crc32(Pruefsumme, Daten.data(), Daten.size());
    }
    std::array<uint8_t, sizeof(uint32_t)> Fuss{};
    Gross32(Fuss.data(), Pruefsumme);
    Senke.Schreiben(Kopf);
    Senke.Schreiben(Daten);
    Senke.Schreiben(Fuss);
}

// One row's bytes, with Kanalbytes zeros before them, so the left neighbour
// of the first pixel is zero as the filters want it.
struct RgbZeile {
    std::vector<uint8_t> Bytes;
    explicit RgbZeile(std::size_t n) : Bytes(Kanalbytes + n, 0) {}
    uint8_t* Daten() { return Bytes.data() + Kanalbytes; }
    const uint8_t* Daten() const { return Bytes.data() + Kanalbytes; }
};

uint8_t PaethVorhersage(int32_t a, int32_t b, int32_t c) {
    const int32_t pa = std::abs(b - c);
    const int32_t pb = std::abs(a - c);
    const int32_t pc = std::abs(a + b - 2 * c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// Writes the row x (above it p) filtered with F into Ziel, n bytes. Beste is
// settled row by row before; the rows it reaches here are Paeth's.
void Filtern(Zeilenfilter F, const uint8_t* x, const uint8_t* p, uint8_t* Ziel, std::size_t n) {
    const auto Setzen = [&](auto&& Vorhersage) {
        for (std::size_t i = 0; i < n; ++i) {
            Ziel[i] = static_cast<uint8_t>(x[i] - Vorhersage(i));
        }
    };
    const std::ptrdiff_t k = Kanalbytes;
    switch (F) {
    case Zeilenfilter::Keiner:
        std::memcpy(Ziel, x, n);
        return;
    case Zeilenfilter::Sub:
        Setzen([&](std::size_t i) { return x[i - k]; });
        return;
    case Zeilenfilter::Up:
        Setzen([&](std::size_t i) { return p[i]; });
        return;
    case Zeilenfilter::Average:
        Setzen([&](std::size_t i) { return (x[i - k] + p[i]) >> 1; });
        return;
    case Zeilenfilter::Paeth:
    case Zeilenfilter::Beste:
        Setzen([&](std::size_t i) { return PaethVorhersage(x[i - k], p[i], p[i - k]); });
        return;
    }
}

// The filter type byte each row starts with.
uint8_t Filtertyp(Zeilenfilter F) {
    switch (F) {
    case Zeilenfilter::Keiner:
        return PNG_FILTER_VALUE_NONE;
    case Zeilenfilter::Sub:
        return PNG_FILTER_VALUE_SUB;
    case Zeilenfilter::Up:
        return PNG_FILTER_VALUE_UP;
    case Zeilenfilter::Average:
        return PNG_FILTER_VALUE_AVG;
    case Zeilenfilter::Paeth:
    case Zeilenfilter::Beste:
        break;
    }
    return PNG_FILTER_VALUE_PAETH;
}

constexpr std::array EinzelneFilter{Zeilenfilter::Keiner, Zeilenfilter::Sub, Zeilenfilter::Up,
                                    Zeilenfilter::Average, Zeilenfilter::Paeth};

uint64_t Betragssumme(const uint8_t* Bytes, std::size_t n) {
    uint64_t Summe = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Summe += static_cast<uint64_t>(std::abs(static_cast<int8_t>(Bytes[i])));
    }
    return Summe;
}

// Bytes not set to zero first: each is written before it is read.
struct Rohpuffer {
    std::unique_ptr<uint8_t[]> Bytes;
    std::size_t Laenge;
    explicit Rohpuffer(std::size_t n)
        : Bytes(std::make_unique_for_overwrite<uint8_t[]>(n)), Laenge(n) {}
    std::span<const uint8_t> Inhalt() const { return {Bytes.get(), Laenge}; }
};

// Rows Oben .. Unten - 1, each row's filter type and filtered bytes as the
// IDAT's deflate stream holds them, into Ziel.
void ZeilenFiltern(const Bitmap& B, Zeilenfilter F, int32_t Oben, int32_t Unten, uint8_t* Ziel) {
    const std::size_t n = static_cast<std::size_t>(B.Breite) * Kanalbytes;
    RgbZeile Oberhalb(n);
    RgbZeile Aktuell(n);
    if (Oben > 0) {
        RgbAblegen(Bildzeile(B, Oben - 1), Oberhalb.Daten());
    }
    std::vector<uint8_t> Versuch(F == Zeilenfilter::Beste ? n : 0);
    for (int32_t y = Oben; y < Unten; ++y) {
        RgbAblegen(Bildzeile(B, y), Aktuell.Daten());
        Zeilenfilter Gewaehlt = F;
        if (F == Zeilenfilter::Beste) {
            uint64_t Kleinste = std::numeric_limits<uint64_t>::max();
            for (const Zeilenfilter G : EinzelneFilter) {
                Filtern(G, Aktuell.Daten(), Oberhalb.Daten(), Versuch.data(), n);
                const uint64_t Summe = Betragssumme(Versuch.data(), n);
                if (Summe < Kleinste) {
                    Kleinste = Summe;
                    Gewaehlt = G;
                }
            }
        }
        *Ziel++ = Filtertyp(Gewaehlt);
        Filtern(Gewaehlt, Aktuell.Daten(), Oberhalb.Daten(), Ziel, n);
        Ziel += n;
        std::swap(Oberhalb, Aktuell);
    }
}

using Kompressor =
    std::unique_ptr<libdeflate_compressor,
                    decltype([](libdeflate_compressor* K) { libdeflate_free_compressor(K); })>;

// The stream is deflated in two parts at once where it is this large and zlib
// has the level: the first part by zlib on a thread of its own, ending in a
// sync flush (byte-aligned, not final), the rest by libdeflate as the
// stream's final blocks. zlib deflates a filtered photograph at level 1 at
// about 100 MB/s, libdeflate at about 240 MB/s (a 3840 x 2160 photograph
// under perf), so zlib takes the part that ends both at once; with only runs
// of one byte as matches (Z_RLE) it is a little faster and 5 % smaller than
// with its full match search. The file is about as large as libdeflate's
// alone. The split lies at a fixed row, so the bytes do not depend on the
// threads.
constexpr std::size_t Teilungsgrenze = std::size_t{1} << 20;
constexpr double ZlibAnteil = 0.30;
constexpr int32_t GroessteZlibstufe = Z_BEST_COMPRESSION;
constexpr std::size_t ZlibKopfbytes = 2;
constexpr std::size_t Adlerbytes = sizeof(uint32_t);
// What a sync flush adds beyond deflateBound: an empty stored block.
constexpr std::size_t Flushreserve = 16;

// The zlib header of RFC 1950 for a deflate stream with a 32 KiB window,
// its level field as zlib would write it for Stufe.
std::array<uint8_t, ZlibKopfbytes> ZlibKopf(int32_t Stufe) {
    constexpr uint8_t Methode = 0x78; // deflate, 32 KiB window
    const uint8_t Ebene = Stufe < 2 ? 0 : Stufe < 6 ? 1 : Stufe == 6 ? 2 : 3;
    uint8_t Flaggen = static_cast<uint8_t>(Ebene << 6);
    Flaggen = static_cast<uint8_t>(Flaggen + 31 - (Methode * 256 + Flaggen) % 31);
    return {Methode, Flaggen};
}

// The first part: raw deflate by zlib, ended by a sync flush.
Rohpuffer ZlibTeil(const uint8_t* Daten, std::size_t Laenge, int32_t Stufe) {
    z_stream z{};
    if (deflateInit2(&z, Stufe, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL - 1, Z_RLE) !=
        Z_OK) {
        throw std::bad_alloc();
    }
    const std::unique_ptr<z_stream, decltype([](z_stream* p) { deflateEnd(p); })> Ende(&z);
    Rohpuffer Teil(deflateBound(&z, Laenge) + Flushreserve);
    z.next_in = const_cast<Bytef*>(Daten); // zlib's interface; it does not write there
    z.next_out = Teil.Bytes.get();
    while (Laenge > 0) {
        const auto Stueck = static_cast<uInt>(std::min<std::size_t>(Laenge, UINT32_MAX));
        z.avail_in = Stueck;
        z.avail_out = static_cast<uInt>(
            std::min<std::size_t>(Teil.Laenge - (z.next_out - Teil.Bytes.get()), UINT32_MAX));
        if (deflate(&z, Stueck == Laenge ? Z_SYNC_FLUSH : Z_NO_FLUSH) != Z_OK || z.avail_in != 0) {
            throw Kodierfehler("cannot encode the PNG: zlib cannot deflate the rows");
        }
        Laenge -= Stueck;
    }
    Teil.Laenge = static_cast<std::size_t>(z.next_out - Teil.Bytes.get());
    return Teil;
}

// The last part, or the whole stream: raw deflate by libdeflate.
Rohpuffer LibdeflateTeil(const uint8_t* Daten, std::size_t Laenge, int32_t Stufe) {
    const Kompressor K(libdeflate_alloc_compressor(Stufe));
    if (!K) {
        throw std::bad_alloc();
    }
    Rohpuffer Teil(libdeflate_deflate_compress_bound(K.get(), Laenge));
    // The bound is the most the stream takes: it always fits.
    Teil.Laenge =
        libdeflate_deflate_compress(K.get(), Daten, Laenge, Teil.Bytes.get(), Teil.Laenge);
    return Teil;
}

// The IDAT's zlib stream: the rows filtered and deflated, in two parts at
// once where the stream is large (see Teilungsgrenze).
Rohpuffer ZlibStrom(const Bitmap& B, const RgbPngVerfahren& R) {
    if (R.Stufe < KleinsteDeflatestufe || R.Stufe > GroessteDeflatestufe) {
        throw Kodierfehler("cannot encode the PNG: no deflate level " + std::to_string(R.Stufe));
    }
    const std::size_t Zeilenbytes = 1 + static_cast<std::size_t>(B.Breite) * Kanalbytes;
    const std::size_t Laenge = Zeilenbytes * static_cast<std::size_t>(B.Hoehe);
    const Rohpuffer Zeilen(Laenge);
    const bool Geteilt = Laenge >= Teilungsgrenze && R.Stufe <= GroessteZlibstufe && B.Hoehe > 1;
    const int32_t Mitte =
        Geteilt ? std::clamp(static_cast<int32_t>(B.Hoehe * ZlibAnteil), 1, B.Hoehe - 1) : 0;
    const std::size_t Vorne = Zeilenbytes * static_cast<std::size_t>(Mitte);

    // The first part is filtered and deflated on a thread while this one does
    // the rest; without a thread, it is done here too.
    std::optional<Rohpuffer> Erster;
    std::exception_ptr Fehlschlag;
    const auto ErsterTeil = [&]() noexcept {
        try {
            ZeilenFiltern(B, R.Filter, 0, Mitte, Zeilen.Bytes.get());
            Erster.emplace(ZlibTeil(Zeilen.Bytes.get(), Vorne, R.Stufe));
        } catch (...) {
            Fehlschlag = std::current_exception();
        }
    };
    std::thread Helfer;
    if (Geteilt) {
        try {
            Helfer = std::thread(ErsterTeil);
        } catch (const std::system_error&) {
            ErsterTeil();
        }
    }
    std::optional<Rohpuffer> Letzter;
    try {
        ZeilenFiltern(B, R.Filter, Mitte, B.Hoehe, Zeilen.Bytes.get() + Vorne);
        Letzter.emplace(LibdeflateTeil(Zeilen.Bytes.get() + Vorne, Laenge - Vorne, R.Stufe));
    } catch (...) {
        if (Helfer.joinable()) {
            Helfer.join();
        }
        throw;
    }
    if (Helfer.joinable()) {
        Helfer.join();
    }
    if (Fehlschlag) {
        std::rethrow_exception(Fehlschlag);
    }
    const std::size_t ErsteLaenge = Erster ? Erster->Laenge : 0;
    Rohpuffer Strom(ZlibKopfbytes + ErsteLaenge + Letzter->Laenge + Adlerbytes);
    uint8_t* Ziel = Strom.Bytes.get();
    const std::array<uint8_t, ZlibKopfbytes> Kopf = ZlibKopf(R.Stufe);
    Ziel = std::copy(Kopf.begin(), Kopf.end(), Ziel);
    if (Erster) {
        Ziel = std::copy_n(Erster->Bytes.get(), ErsteLaenge, Ziel);
    }
    Ziel = std::copy_n(Letzter->Bytes.get(), Letzter->Laenge, Ziel);
    Gross32(Ziel, libdeflate_adler32(1, Zeilen.Bytes.get(), Laenge));
    return Strom;
}

constexpr std::size_t IhdrBytes = 13;

void RgbPngSchreiben(const Bitmap& B, Bytesenke& Senke, const RgbPngVerfahren& R) {
    if (R.Blockbytes == 0) {
        throw Kodierfehler("cannot encode the PNG: IDAT chunks of 0 bytes");
    }
    const Rohpuffer Strom = ZlibStrom(B, R);
    // Width, height, bit depth, colour type, compression, filter, interlace.
    std::array<uint8_t, IhdrBytes> Ihdr{};
    Gross32(&Ihdr[0], static_cast<uint32_t>(B.Breite));
    Gross32(&Ihdr[sizeof(uint32_t)], static_cast<uint32_t>(B.Hoehe));
    Ihdr[8] = Kanaltiefe;
    Ihdr[9] = PNG_COLOR_TYPE_RGB;
    Ihdr[10] = PNG_COMPRESSION_TYPE_BASE;
    Ihdr[11] = PNG_FILTER_TYPE_BASE;
    Ihdr[12] = PNG_INTERLACE_NONE;
    Senke.Schreiben(PngSignatur);
    PngBlockSchreiben(Senke, "IHDR", Ihdr);
    const std::span<const uint8_t> Daten = Strom.Inhalt();
    for (std::size_t Anfang = 0; Anfang < Daten.size(); Anfang += R.Blockbytes) {
        PngBlockSchreiben(
            Senke, "IDAT",
            Daten.subspan(Anfang, std::min<std::size_t>(R.Blockbytes, Daten.size() - Anfang)));
    }
    PngBlockSchreiben(Senke, "IEND", {});
}

// ---- JPEG ----------------------------------------------------------------

constexpr std::size_t JpegPufferbytes = 1U << 16;
// libjpeg reads the pixel words as they lie in memory: 0xFFRRGGBB.
constexpr J_COLOR_SPACE Pixelfarbraum =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
constexpr int Pixelbytes = sizeof(uint32_t);

// What the libjpeg calls of one image share with their callbacks, which find
// it through client_data.
struct JpegLauf {
    jpeg_compress_struct Info{};
    jpeg_error_mgr Fehlerteil{};
    jpeg_destination_mgr Ziel{};
    Bytesenke& Senke;
    std::vector<uint8_t> Puffer = std::vector<uint8_t>(JpegPufferbytes);
    std::exception_ptr Senkenfehler; // what the sink threw
    std::jmp_buf Sprung{};
    std::array<char, JMSG_LENGTH_MAX> Meldung{};

    explicit JpegLauf(Bytesenke& S) : Senke(S) {}
    JpegLauf(const JpegLauf&) = delete;
    JpegLauf& operator=(const JpegLauf&) = delete;
    ~JpegLauf() { jpeg_destroy_compress(&Info); }
};

JpegLauf& Lauf(j_common_ptr Info) {
    return *static_cast<JpegLauf*>(Info->client_data);
}

// libjpeg reports an error by calling this, which must not return: it keeps
// the text and jumps back to the setjmp in JpegAblauf.
[[noreturn]] void JpegFehler(j_common_ptr Info) {
    JpegLauf& L = Lauf(Info);
    (*Info->err->format_message)(Info, L.Meldung.data());
    std::longjmp(L.Sprung, 1);
}

// Warnings would go to standard error; none of them makes the file wrong.
void JpegHinweis(j_common_ptr, int) {}

// An exception must not unwind through libjpeg's C frames: the sink's is kept
// and libjpeg left by the jump once its handler has been left.
void JpegAbgeben(JpegLauf& L, std::size_t n) {
    try {
        L.Senke.Schreiben(std::span<const uint8_t>(L.Puffer.data(), n));
        L.Ziel.next_output_byte = L.Puffer.data();
        L.Ziel.free_in_buffer = L.Puffer.size();
        return;
    } catch (...) {
        L.Senkenfehler = std::current_exception();
    }
    std::longjmp(L.Sprung, 1);
}

void JpegZielAnfangen(j_compress_ptr Info) {
    JpegLauf& L = Lauf(reinterpret_cast<j_common_ptr>(Info));
    L.Ziel.next_output_byte = L.Puffer.data();
    L.Ziel.free_in_buffer = L.Puffer.size();
}

// The buffer is full, whatever free_in_buffer says.
boolean JpegZielVoll(j_compress_ptr Info) {
    JpegLauf& L = Lauf(reinterpret_cast<j_common_ptr>(Info));
    JpegAbgeben(L, L.Puffer.size());
    return TRUE;
}

void JpegZielEnde(j_compress_ptr Info) {
    JpegLauf& L = Lauf(reinterpret_cast<j_common_ptr>(Info));
    JpegAbgeben(L, L.Puffer.size() - L.Ziel.free_in_buffer);
}

// Every libjpeg call of one image runs in here. A libjpeg error or a failing
// sink longjmps back to the setjmp below; this frame holds no object with a
// destructor, nor do the callbacks where they jump, so the jump skips none.
bool JpegAblauf(JpegLauf& L, const Bitmap& B, int32_t Qualitaet, std::span<const JSAMPROW> Zeilen) {
    jpeg_compress_struct& Info = L.Info;
    if (setjmp(L.Sprung) != 0) {
        return false;
    }
    jpeg_create_compress(&Info);
    Info.client_data = &L;
    Info.dest = &L.Ziel;
    Info.image_width = static_cast<JDIMENSION>(B.Breite);
    Info.image_height = static_cast<JDIMENSION>(B.Hoehe);
    Info.input_components = Pixelbytes;
    Info.in_color_space = Pixelfarbraum;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, Qualitaet, TRUE);
    // One chroma sample per pixel: the map's lines and labels are a pixel
    // wide and would bleed their colour into their neighbours at 4:2:0.
    for (int i = 0; i < Info.num_components; ++i) {
        Info.comp_info[i].h_samp_factor = 1;
        Info.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        jpeg_write_scanlines(&Info, const_cast<JSAMPARRAY>(&Zeilen[Info.next_scanline]),
                             Info.image_height - Info.next_scanline);
    }
    jpeg_finish_compress(&Info);
    return true;
}

// ---- BMP -----------------------------------------------------------------

constexpr uint32_t BmpDateikopf = 14; // BITMAPFILEHEADER
constexpr uint32_t BmpInfokopf = 40;  // BITMAPINFOHEADER
constexpr uint16_t BmpEbenen = 1;
constexpr uint16_t BmpBits = Kanalbytes * Kanaltiefe;
constexpr uint32_t BmpOhneKompression = 0; // BI_RGB
constexpr uint32_t BmpZeilenraster = 4;    // each row is padded to a multiple of this

void Klein16(std::vector<uint8_t>& Ziel, uint16_t Wert) {
    Ziel.push_back(static_cast<uint8_t>(Wert));
    Ziel.push_back(static_cast<uint8_t>(Wert >> Kanaltiefe));
}

void Klein32(std::vector<uint8_t>& Ziel, uint32_t Wert) {
    Klein16(Ziel, static_cast<uint16_t>(Wert));
    Klein16(Ziel, static_cast<uint16_t>(Wert >> (2 * Kanaltiefe)));
}

} // namespace

void PngSchreiben(const Bitmap& B, Bytesenke& Senke, const PngVerfahren& V,
                  const RgbPngVerfahren& R) {
    if (B.Breite <= 0 || B.Hoehe <= 0) {
        throw Kodierfehler("cannot encode the PNG: a frame of " + std::to_string(B.Breite) + "x" +
                           std::to_string(B.Hoehe) + " pixels has none");
    }
    const std::vector<uint32_t> Farben = Farbliste(B);
    if (Farben.empty()) {
        RgbPngSchreiben(B, Senke, R);
        return;
    }
    PngLauf L{B, Senke, Farben, {}, {}, {}, {}};
    for (std::size_t i = 0; i < Farben.size(); ++i) {
        L.Palette[i] = {Rotwert(Farben[i]), Gruenwert(Farben[i]), Blauwert(Farben[i])};
    }
    L.Zeile.resize(static_cast<std::size_t>(B.Breite));
    const PngSchreiber S(L);
    if (PngAblauf(S.Png(), S.Info(), L, V)) {
        return;
    }
    if (L.Senkenfehler) {
        std::rethrow_exception(L.Senkenfehler);
    }
    throw Kodierfehler(std::string("cannot encode the PNG: ") + L.Meldung.data());
}

void PpmSchreiben(const Bitmap& B, Bytesenke& Senke) {
    TextSchreiben(Senke,
                  "P6\n" + std::to_string(B.Breite) + " " + std::to_string(B.Hoehe) + "\n255\n");
    std::vector<uint8_t> Zeile(static_cast<std::size_t>(B.Breite) * Kanalbytes);
    for (int32_t y = 0; y < B.Hoehe; ++y) {
        RgbAblegen(Bildzeile(B, y), Zeile.data());
        Senke.Schreiben(Zeile);
    }
}

void BmpSchreiben(const Bitmap& B, Bytesenke& Senke) {
    const uint64_t Zeilenbytes =
        (uint64_t{static_cast<uint32_t>(B.Breite)} * Kanalbytes + BmpZeilenraster - 1) /
        BmpZeilenraster * BmpZeilenraster;
    const uint64_t Datenbytes = Zeilenbytes * static_cast<uint32_t>(B.Hoehe);
    if (Datenbytes > std::numeric_limits<uint32_t>::max() - BmpDateikopf - BmpInfokopf) {
        throw Kodierfehler("a frame of " + std::to_string(B.Breite) + "x" +
                           std::to_string(B.Hoehe) + " pixels is too large for a BMP file");
    }
    std::vector<uint8_t> Kopf;
    Kopf.push_back('B');
    Kopf.push_back('M');
    Klein32(Kopf, BmpDateikopf + BmpInfokopf + static_cast<uint32_t>(Datenbytes));
    Klein32(Kopf, 0); // two reserved words
    Klein32(Kopf, BmpDateikopf + BmpInfokopf);
    Klein32(Kopf, BmpInfokopf);
    Klein32(Kopf, static_cast<uint32_t>(B.Breite));
    Klein32(Kopf, static_cast<uint32_t>(B.Hoehe)); // positive: the bottom row comes first
    Klein16(Kopf, BmpEbenen);
    Klein16(Kopf, BmpBits);
    Klein32(Kopf, BmpOhneKompression);
    Klein32(Kopf, static_cast<uint32_t>(Datenbytes));
    Klein32(Kopf, 0); // no resolution, as in the PNG and PPM files
    Klein32(Kopf, 0);
    Klein32(Kopf, 0); // no colour table
    Klein32(Kopf, 0);
    Senke.Schreiben(Kopf);

    std::vector<uint8_t> Zeile(Zeilenbytes, 0);
    for (int32_t y = B.Hoehe - 1; y >= 0; --y) {
        uint8_t* Ziel = Zeile.data();
        for (const uint32_t P : Bildzeile(B, y)) {
            *Ziel++ = Blauwert(P);
            *Ziel++ = Gruenwert(P);
            *Ziel++ = Rotwert(P);
        }
        Senke.Schreiben(Zeile);
    }
}

void JpegSchreiben(const Bitmap& B, Bytesenke& Senke, int32_t Qualitaet) {
    if (Qualitaet < KleinsteJpegQualitaet || Qualitaet > GroessteJpegQualitaet) {
        throw Kodierfehler("cannot encode the JPEG: no quality " + std::to_string(Qualitaet));
    }
    std::vector<JSAMPROW> Zeilen(static_cast<std::size_t>(std::max(B.Hoehe, 0)));
    for (std::size_t y = 0; y < Zeilen.size(); ++y) {
        // libjpeg reads its input rows, though its type allows writing them.
        Zeilen[y] = const_cast<JSAMPROW>(
            reinterpret_cast<const JSAMPLE*>(Bildzeile(B, static_cast<int32_t>(y)).data()));
    }
    JpegLauf L(Senke);
    L.Info.err = jpeg_std_error(&L.Fehlerteil);
    L.Fehlerteil.error_exit = JpegFehler;
    L.Fehlerteil.emit_message = JpegHinweis;
    L.Info.client_data = &L;
    L.Ziel.init_destination = JpegZielAnfangen;
    L.Ziel.empty_output_buffer = JpegZielVoll;
    L.Ziel.term_destination = JpegZielEnde;
    if (JpegAblauf(L, B, Qualitaet, Zeilen)) {
        return;
    }
    if (L.Senkenfehler) {
        std::rethrow_exception(L.Senkenfehler);
    }
    throw Kodierfehler(std::string("cannot encode the JPEG: ") + L.Meldung.data());
}

void BildSchreiben(const Bitmap& B, Bildformat Format, Bytesenke& Senke, int32_t JpegQualitaet) {
    switch (Format) {
    case Bildformat::Jpeg:
        JpegSchreiben(B, Senke, JpegQualitaet);
        return;
    case Bildformat::Png:
        PngSchreiben(B, Senke);
        return;
    case Bildformat::Ppm:
        PpmSchreiben(B, Senke);
        return;
    case Bildformat::Bmp:
        BmpSchreiben(B, Senke);
        return;
    }
}

} // namespace umbrix
