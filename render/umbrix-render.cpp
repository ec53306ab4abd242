// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// umbrix-render: one frame of the day-and-night map, rendered to an image
// file exactly as the window would show it for the same fields and options,
// or the night region of the same moment as GeoJSON.
#include "notation/versionstext.h"
#include "render/optionen.h"
#include "render/rendern.h"
#include "sky/fehler.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr int StatusRenderfehler = 1;
constexpr int StatusAufruffehler = 2;
constexpr const char* Programm = "umbrix-render: ";
constexpr const char* NichtGenugSpeicher = "not enough memory";

// Memory held back from the start and given up when an allocation first
// fails, so that the message that reports it finds memory. It is as large as
// the arena the C library maps when it cannot grow the heap: a process that
// can take it could also take the C++ runtime's emergency pool for
// exceptions at start-up, so every bad_alloc can be thrown and reported.
constexpr std::size_t Notreserve = std::size_t{1} << 20;
void* Reserve = nullptr;

// The new-handler: frees the reserve for operator new to try once more, then
// steps aside, so the next failure raises std::bad_alloc.
void ReserveFreigeben() {
    std::free(Reserve);
    Reserve = nullptr;
    std::set_new_handler(nullptr);
}

// Text for standard output; a write error there (a full disk, a closed pipe)
// is a failure too.
int Ausgeben(const std::string& Text) {
    std::cout << Text << std::flush;
    if (!std::cout) {
        std::cerr << Programm << "cannot write standard output\n";
        return StatusRenderfehler;
    }
    return 0;
}

// The whole run after the memory reserve is in place; returns the exit status.
int Ausfuehren(const std::vector<std::string_view>& Argumente) {
    umbrix::Renderauftrag A;
    try {
        A = umbrix::OptionenLesen(Argumente);
    } catch (const umbrix::Aufruffehler& e) {
        std::cerr << Programm << e.what() << "\nTry 'umbrix-render --help'.\n";
        return StatusAufruffehler;
    }
    if (A.Hilfe) {
        return Ausgeben(umbrix::Hilfetext);
    }
    if (A.Version) {
        return Ausgeben(umbrix::Versionstext("umbrix-render"));
    }

    try {
        umbrix::Rendern(A, std::chrono::system_clock::now());
        return 0;
    } catch (const umbrix::Aufruffehler& e) {
        std::cerr << Programm << e.what() << "\nTry 'umbrix-render --help'.\n";
        return StatusAufruffehler;
    } catch (const umbrix::Fehler& e) {
        std::cerr << Programm << e.what() << "\n";
    }
    return StatusRenderfehler;
}

} // namespace

int main(int argc, char** argv) {
    Reserve = std::malloc(Notreserve);
    if (Reserve == nullptr) {
        // Too little memory to throw an exception: said without allocating.
        constexpr std::string_view Meldung = "umbrix-render: not enough memory\n";
        [[maybe_unused]] const ssize_t Geschrieben =
            ::write(STDERR_FILENO, Meldung.data(), Meldung.size());
        return StatusRenderfehler;
    }
    std::set_new_handler(ReserveFreigeben);
    // A file-size limit makes write() fail, which is reported and cleaned up,
    // instead of ending the process with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);

    try {
        return Ausfuehren(std::vector<std::string_view>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        std::cerr << Programm << NichtGenugSpeicher << "\n";
    }
    return StatusRenderfehler;
}
