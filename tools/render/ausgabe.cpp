// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/ausgabe.h"

#include "notation/zitat.h"
#include "sky/fehler.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace umbrix {
namespace {

constexpr std::size_t Pufferbytes = std::size_t{1} << 16; // bytes gathered for one write()
constexpr mode_t NeueDateirechte = 0666;                  // before the umask, as open() does
constexpr std::string_view Zwischenvorlage = ".umbrix-render-XXXXXX";
constexpr int Standardausgabe = STDOUT_FILENO;

std::string Schreibfehler(const std::string& Wohin, int Nummer) {
    return "cannot write " + Wohin + ": " + std::strerror(Nummer);
}

// ---- removal of the temporary file on a fatal signal ---------------------

// A signal handler may only read plain memory and make async-signal-safe
// calls such as unlink, so the path waits here as a C string.
std::array<char, PATH_MAX> Aufraeumpfad{};
volatile std::sig_atomic_t AufraeumenAn = 0;
constexpr std::array AufraeumSignale{SIGHUP, SIGINT, SIGQUIT, SIGTERM};

extern "C" void Signalaufraeumen(int Signal) {
    if (AufraeumenAn != 0) {
        ::unlink(Aufraeumpfad.data());
    }
    ::signal(Signal, SIG_DFL);
    ::raise(Signal);
}

void AufraeumenAnmelden(const std::string& Pfad) {
    // A path that does not fit was refused by mkstemp already.
    if (Pfad.size() >= Aufraeumpfad.size()) {
        return;
    }
    std::memcpy(Aufraeumpfad.data(), Pfad.c_str(), Pfad.size() + 1);
    AufraeumenAn = 1;
    for (const int Signal : AufraeumSignale) {
        struct sigaction Bisher {};
        // A signal the caller had us ignore stays ignored.
        if (::sigaction(Signal, nullptr, &Bisher) != 0 || Bisher.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction Neu {};
        Neu.sa_handler = Signalaufraeumen;
        sigemptyset(&Neu.sa_mask);
        ::sigaction(Signal, &Neu, nullptr);
    }
}

void AufraeumenAbmelden() {
    AufraeumenAn = 0;
}

// Holds the cleanup signals back while it lives: a signal that arrives
// between creating the temporary file and registering it for removal is
// delivered once the file is registered, instead of ending the process with
// the file left behind.
class Signalsperre {
public:
    Signalsperre() {
        sigset_t Gesperrt;
        sigemptyset(&Gesperrt);
        for (const int Signal : AufraeumSignale) {
            sigaddset(&Gesperrt, Signal);
        }
        ::sigprocmask(SIG_BLOCK, &Gesperrt, &Bisher_);
    }
    Signalsperre(const Signalsperre&) = delete;
    Signalsperre& operator=(const Signalsperre&) = delete;
    ~Signalsperre() { ::sigprocmask(SIG_SETMASK, &Bisher_, nullptr); }

private:
    sigset_t Bisher_{};
};

// ---- outputs -------------------------------------------------------------

// Bytes gathered into large pieces for a file descriptor; every write() is
// checked and a short one continued.
class Deskriptorausgabe : public Ausgabe {
public:
    void Schreiben(std::span<const uint8_t> Bytes) override {
        if (Puffer_.size() + Bytes.size() > Pufferbytes) {
            Leeren();
            if (Bytes.size() >= Pufferbytes) {
                AllesSchreiben(Bytes);
                return;
            }
        }
        Puffer_.insert(Puffer_.end(), Bytes.begin(), Bytes.end());
    }

protected:
    explicit Deskriptorausgabe(std::string Wohin) : Wohin_(std::move(Wohin)) {
        Puffer_.reserve(Pufferbytes);
    }

    void Leeren() {
        AllesSchreiben(Puffer_);
        Puffer_.clear();
    }

    [[noreturn]] void Scheitern(int Nummer) const { throw Fehler(Schreibfehler(Wohin_, Nummer)); }

    int Nummer_ = -1;

private:
    void AllesSchreiben(std::span<const uint8_t> Bytes) {
        while (!Bytes.empty()) {
            const ssize_t Geschrieben = ::write(Nummer_, Bytes.data(), Bytes.size());
            if (Geschrieben < 0 && errno == EINTR) {
                continue;
            }
            if (Geschrieben < 0) {
                Scheitern(errno);
            }
            // A regular file or pipe that takes no byte of a non-empty write is full.
            if (Geschrieben == 0) {
                Scheitern(ENOSPC);
            }
            Bytes = Bytes.subspan(static_cast<std::size_t>(Geschrieben));
        }
    }

    std::string Wohin_;
    std::vector<uint8_t> Puffer_;
};

class Standardausgabestrom : public Deskriptorausgabe {
public:
    explicit Standardausgabestrom(Ausgabeinhalt Inhalt) : Deskriptorausgabe("standard output") {
        Nummer_ = Standardausgabe;
        if (Inhalt == Ausgabeinhalt::Bild && ::isatty(Nummer_) != 0) {
            throw Fehler("standard output is a terminal; redirect it to a file or a pipe, or "
                         "name a file with --output");
        }
    }
    void Abschliessen() override { Leeren(); }
};

class Ersatzdatei : public Deskriptorausgabe {
public:
    explicit Ersatzdatei(const std::string& Ziel) : Deskriptorausgabe(Zitat(Ziel)), Ziel_(Ziel) {
        struct stat Angaben {};
        if (::stat(Ziel.c_str(), &Angaben) == 0 && S_ISDIR(Angaben.st_mode)) {
            Scheitern(EISDIR);
        }
        const std::size_t Strich = Ziel.rfind('/');
        std::string Pfad = Ziel.substr(0, Strich == std::string::npos ? 0 : Strich + 1);
        Pfad.append(Zwischenvorlage);
        {
            const Signalsperre Sperre;
            Nummer_ = ::mkostemp(Pfad.data(), O_CLOEXEC);
            if (Nummer_ < 0) {
                Scheitern(errno);
            }
            Zwischen_ = Pfad;
            AufraeumenAnmelden(Zwischen_);
        }
        // mkstemp makes the file readable by its owner alone.
        const mode_t Maske = ::umask(0);
        ::umask(Maske);
        if (::fchmod(Nummer_, NeueDateirechte & ~Maske) != 0) {
            const int Nummer = errno;
            Verwerfen();
            Scheitern(Nummer);
        }
    }

    Ersatzdatei(const Ersatzdatei&) = delete;
    Ersatzdatei& operator=(const Ersatzdatei&) = delete;

    ~Ersatzdatei() override { Verwerfen(); }

    void Abschliessen() override {
        Leeren();
        // On disk before it takes the target's place, so a crash leaves the
        // old file or the whole new one.
        if (::fsync(Nummer_) != 0) {
            Scheitern(errno);
        }
        const int Nummer = Nummer_;
        Nummer_ = -1; // closed by close() even when it fails
        if (::close(Nummer) != 0) {
            Scheitern(errno);
        }
        if (::rename(Zwischen_.c_str(), Ziel_.c_str()) != 0) {
            Scheitern(errno);
        }
        Zwischen_.clear();
        AufraeumenAbmelden();
    }

private:
    void Verwerfen() noexcept {
        if (Nummer_ >= 0) {
            ::close(Nummer_);
            Nummer_ = -1;
        }
        if (!Zwischen_.empty()) {
            ::unlink(Zwischen_.c_str());
            Zwischen_.clear();
            AufraeumenAbmelden();
        }
    }

    std::string Ziel_;
    std::string Zwischen_; // the temporary file while it exists
};

} // namespace

std::unique_ptr<Ausgabe> AusgabeOeffnen(const std::string& Ziel, Ausgabeinhalt Inhalt) {
    if (Ziel == "-") {
        return std::make_unique<Standardausgabestrom>(Inhalt);
    }
    return std::make_unique<Ersatzdatei>(Ziel);
}

} // namespace umbrix
