// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program: one window, shown until it is closed. --help and --version
// are answered before Qt starts, so they need no display.

#include "app/aufruf.h"
#include "app/uumbrix.h"
#include "notation/versionstext.h"

#include <QApplication>
#include <QIcon>

#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int StatusAusgabefehler = 1;
constexpr int StatusAufruffehler = 2;

// Text for standard output; a write error there is a failure too.
int Ausgeben(const std::string& Text) {
    std::cout << Text << std::flush;
    if (!std::cout) {
        std::cerr << "pumbrix: cannot write standard output\n";
        return StatusAusgabefehler;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> Argumente(argv + 1, argv + argc);
    umbrix::Aufruf Auftrag = umbrix::Aufruf::Fenster;
    try {
        Auftrag = umbrix::AufrufLesen(Argumente);
    } catch (const umbrix::Fehler& e) {
        std::cerr << "pumbrix: " << e.what() << "\nTry 'pumbrix --help'.\n";
        return StatusAufruffehler;
    }
    if (Auftrag == umbrix::Aufruf::Hilfe) {
        return Ausgeben(umbrix::Pumbrixhilfe);
    }
    if (Auftrag == umbrix::Aufruf::Version) {
        return Ausgeben(umbrix::Versionstext("pumbrix"));
    }

    // Qt sees the program name alone.
    int QtArgumente = 1;
    QApplication Anwendung(QtArgumente, argv);
    // The name, not the display name: Qt appends a display name to every
    // window title, and the title here is the application's own.
    QApplication::setApplicationName(QString::fromUtf8(umbrix::Anwendungstitel));
    // The desktop entry's name: the Wayland app id, and how a desktop matches
    // the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(UMBRIX_ANWENDUNGSKENNUNG));
    const auto Fenster = std::make_unique<umbrix::TFUmbrix>();
    QApplication::setWindowIcon(Fenster->windowIcon());
    Fenster->show();
    return QApplication::exec();
}
