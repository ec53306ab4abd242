// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fenster_hilfen.h"
#include "speichergrenze.h"

#include "app/simulation.h"
#include "app/uumbrix.h"
#include "map/bild.h"
#include "map/karte.h"
#include "notation/feldwert.h"
#include "sky/fehler.h"
#include "sky/mez.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

using namespace umbrix;

namespace {

// Writes day, month, hour and minute as plain decimal strings in the field order that FelderSetzen
// and FelderLesen use, so results from the clock compare directly with what the window shows.
Felder AlsFelder(const Wanduhrzeit& Z) {
    return {QString::number(Z.Tag), QString::number(Z.Monat), QString::number(Z.Stunde),
            QString::number(Z.Minute)};
}

// The Central European time of the system clock now.
Felder Uhr() {
    // Used as the test's own reading of the clock, taken independently of the window's injected
    // clock F->Uhr.
    return AlsFelder(MitteleuropaeischeZeit(std::chrono::system_clock::now()));
}

// Builds a UTC instant from calendar parts through sys_days, so the time-zone tests need no
// local-time conversion; seconds default to 0.
std::chrono::system_clock::time_point Utc(int Jahr, unsigned Monat, unsigned Tag, int Stunde,
                                          int Minute, int Sekunde = 0) {
    using namespace std::chrono;
    return sys_days{year{Jahr} / month{Monat} / day{Tag}} + hours{Stunde} + minutes{Minute} +
           seconds{Sekunde};
}

// The process runs in time zone Name while this lives.
class Zeitzone {
public:
    // Stores any previous TZ before overwriting it, so that the destructor can restore it; tzset
    // makes the C library reread TZ at once.
    explicit Zeitzone(const QByteArray& Name) {
        if (const char* Alt = std::getenv("TZ")) {
            Vorher = Alt;
        }
        setenv("TZ", Name.constData(), 1);
        tzset();
    }
    // Restores the saved zone, or removes TZ if none was set, so later tests run in the zone the
    // process started with.
    ~Zeitzone() {
        if (Vorher) {
            setenv("TZ", Vorher->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // Copying is deleted so that only one object restores the saved zone.
    Zeitzone(const Zeitzone&) = delete;
    Zeitzone& operator=(const Zeitzone&) = delete;

private:
    // Empty when TZ was unset on entry; this choice decides between setenv and unsetenv on exit.
    std::optional<std::string> Vorher;
};

// Allocations of this size and more fail under a Speichergrenze: more than any
// other the window makes, less than the frame of GrossesFenster.
constexpr std::size_t GrosseZuteilung = std::size_t{16} << 20;
// 3000 by 2000 pixels; KeinSpeicherFuerDasBild resizes to this so that the new frame needs more
// than GrosseZuteilung.
const QSize GrossesFenster(3000, 2000);
// The window's default size, which Layout checks: 633 rows of map plus the 86-row panel make 719.
const QSize ClientGroesse(1036, 719);

// A machine in Central Europe, one west and one east of it.
const QByteArray Zeitzonen[] = {"UTC", "America/New_York", "Asia/Tokyo"};

// The fields hold the clock as read at some moment between Vorher and now.
bool ZeigtUhr(const TFUmbrix& F, const Felder& Vorher) {
    // If the minute rolls over between taking Vorher and this read, the fields match the newer
    // reading from Uhr() rather than Vorher; either match passes.
    const Felder Jetzt = FelderLesen(F);
    return Jetzt == Vorher || Jetzt == Uhr();
}

// Counts the paints of a widget.
class MalZaehler : public QObject {
public:
    // Installed on construction, so counting starts with the next event the widget gets.
    explicit MalZaehler(QWidget* W) { W->installEventFilter(this); }
    int Anzahl = 0;

protected:
    bool eventFilter(QObject*, QEvent* E) override {
        if (E->type() == QEvent::Paint) {
            ++Anzahl;
        }
        // Returning false lets every paint through, so counting leaves drawing unchanged.
        return false;
    }
};

} // namespace

class UumbrixTest : public QObject {
    Q_OBJECT

private:
    // The window under test; resetting it destroys the window, which cleanup expects to clear the
    // global FUmbrix.
    std::unique_ptr<TFUmbrix> F;

    void Zeigen() {
        // Replaces any earlier window. Each Zeitquelle case calls this so that it starts from the
        // initial state.
        F = std::make_unique<TFUmbrix>();
        F->show();
        QVERIFY(QTest::qWaitForWindowExposed(F.get()));
    }

    // A new window shown with Ordner as the current directory, where its
    // first showing looks for the coastline file.
    void ZeigenIn(const QString& Ordner) {
        // Destroys the old window before the directory changes, so only the new one looks for
        // files in Ordner.
        F.reset();
        const QString Vorher = QDir::currentPath();
        QVERIFY(QDir::setCurrent(Ordner));
        F = std::make_unique<TFUmbrix>();
        F->show();
        // The working directory is restored before the wait, because only the first show needs
        // Ordner.
        QVERIFY(QDir::setCurrent(Vorher));
        QVERIFY(QTest::qWaitForWindowExposed(F.get()));
    }

private slots:
    // Every test starts with a shown window at default size, with its fields already filled.
    void init() { Zeigen(); }

    void cleanup() {
        // Closes any reports still open so that none carries over into the next test and its
        // OffeneBerichte checks.
        BerichteSchliessen();
        F.reset();
        // Checks that destroying the window also cleared the global pointer it set.
        QCOMPARE(FUmbrix, nullptr);
    }

    void Anfangszustand() {
        // Taken before the new window exists, so the fields it fills on first show fall between
        // this reading and ZeigtUhr's own.
        const Felder Vorher = Uhr();
        F = std::make_unique<TFUmbrix>();
        QCOMPARE(FUmbrix, F.get());
        // Before the first show there is no map, no coastline and the fields are empty; all of
        // these are filled by show.
        QVERIFY(!F->Karte.has_value());
        QCOMPARE(F->KuestenAnzahl, 0);
        QVERIFY(F->Kueste.empty());
        QCOMPARE(F->ETag->text(), QString());
        F->show();
        QVERIFY(QTest::qWaitForWindowExposed(F.get()));
        QVERIFY(ZeigtUhr(*F, Vorher));
        QVERIFY(F->RMinute->isChecked());
        QVERIFY(!F->RTag->isChecked());
        QVERIFY(F->CSommerzeit->isChecked());
        QVERIFY(F->CSonnenOrt->isChecked());
        QVERIFY(F->CGradNetz->isChecked());
        QVERIFY(!F->CAktuell->isChecked());
        QCOMPARE(F->BSimulation->text(), QString("Simulation"));
        QVERIFY(!F->Timer1->isActive());
        QVERIFY(!F->Timer2->isActive());
        // The coastline has been read during the first show; nine is the count it reports.
        QCOMPARE(F->KuestenAnzahl, 9);
        QVERIFY(OffeneBerichte().isEmpty());
        QCOMPARE(F->windowTitle(), QString("Umbrix, Tag- und Nachtgrenze"));
        // The icon: 64 x 64, an orange star on a transparent background.
        const QImage Symbol = F->windowIcon().pixmap(64, 64).toImage();
        // Checks the resource's own size, so the pixel probes below hit the real image rather than
        // a scaled one.
        QCOMPARE(QImage(":/umbrix.png").size(), QSize(64, 64));
        // A corner pixel is fully transparent and the centre pixel is opaque and orange-ish; the
        // colour ranges leave room for scaling.
        QCOMPARE(qAlpha(Symbol.pixel(1, 1)), 0);
        const QColor Mitte = Symbol.pixelColor(32, 32);
        QCOMPARE(Mitte.alpha(), 255);
        QVERIFY(Mitte.red() > 200 && Mitte.green() > 60 && Mitte.green() < 220 &&
                Mitte.blue() < 120);
    }

    void Layout() {
        // The paint box and panel heights add up to the window height: 633 + 86 = 719.
        QCOMPARE(F->size(), QSize(1036, 719));
        QCOMPARE(F->Paintbox1->size(), QSize(1036, 633));
        QCOMPARE(F->Panel1->geometry(), QRect(0, 633, 1036, 86));
        QCOMPARE(F->Paintbox1->mapTo(F.get(), QPoint(0, 0)), QPoint(0, 0));
        QCOMPARE(F->Panel1->mapTo(F.get(), QPoint(0, 0)), QPoint(0, 633));
        QCOMPARE(F->Panel1->frameShadow(), QFrame::Sunken);
        QCOMPARE(F->Panel1->lineWidth(), 1);
        QCOMPARE(F->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(F->font().pixelSize(), 13);
        QCOMPARE(F->Panel1->font().pixelSize(), 12);

        // One row per control: the widget, its expected caption, and its position inside Panel1.
        struct Steuer {
            QWidget* W;
            QString Text;
            QRect Platz;
        };
        const Steuer Tabelle[] = {
            {F->Label1, "Tag", {24, 20, 22, 14}},
            {F->Label2, "Monat", {120, 20, 39, 14}},
            {F->Label3, "Stunden", {240, 20, 53, 14}},
            {F->Label4, "Minuten", {368, 20, 50, 14}},
            {F->ETag, "", {56, 16, 49, 22}},
            {F->EMonat, "", {168, 16, 49, 22}},
            {F->EStunden, "", {304, 16, 49, 22}},
            {F->EMinuten, "", {432, 16, 49, 22}},
            {F->RMinute, "Minuten verändern", {744, 16, 145, 17}},
            {F->RTag, "Tage verändern", {744, 36, 129, 17}},
            {F->CSommerzeit, "Sommerzeit berücksichtigen", {24, 52, 209, 17}},
            {F->CSonnenOrt, "Sonnenort", {248, 52, 97, 17}},
            {F->CAktuell, "Aktualisieren", {360, 52, 113, 17}},
            {F->CGradNetz, "Gradnetz", {480, 52, 97, 17}},
            {F->BDarstellung, "Darstellen", {504, 14, 100, 25}},
            {F->BSimulation, "Simulation", {616, 14, 100, 25}},
            {F->BAktuell, "Aktuelle Zeit", {616, 48, 100, 25}},
        };
        // Every control must sit directly in Panel1, at the stored rectangle given in panel
        // coordinates.
        for (const Steuer& S : Tabelle) {
            QCOMPARE(S.W->parentWidget(), F->Panel1);
            QCOMPARE(S.W->geometry(), S.Platz);
            if (auto* L = qobject_cast<QLabel*>(S.W)) {
                QCOMPARE(L->text(), S.Text);
                // The caption fits the stored size in the stand-in font.
                QVERIFY2(L->sizeHint().width() <= S.Platz.width() + 2, qPrintable(S.Text));
            } else if (auto* B = qobject_cast<QAbstractButton*>(S.W)) {
                // Line edits are neither labels nor buttons, so their empty Text entries are never
                // compared.
                QCOMPARE(B->text(), S.Text);
            }
        }
        // Timer1 drives the simulation at 10 ms and Timer2 drives the clock refresh at 10 s; both
        // are precise timers.
        QCOMPARE(F->Timer1->interval(), 10);
        QCOMPARE(F->Timer1->timerType(), Qt::PreciseTimer);
        QCOMPARE(F->Timer2->interval(), 10000);
        QCOMPARE(F->Timer2->timerType(), Qt::PreciseTimer);
    }

    void Tabreihenfolge() {
        // The list ends with ETag again, which checks that tabbing wraps from the last control
        // back to the first. RTag is left out because it is unchecked at this point.
        QWidget* const Reihe[] = {F->ETag,      F->EMonat,       F->EStunden,    F->EMinuten,
                                  F->RMinute,   F->CSommerzeit,  F->CSonnenOrt,  F->CAktuell,
                                  F->CGradNetz, F->BDarstellung, F->BSimulation, F->BAktuell,
                                  F->ETag};
        F->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(F.get()));
        // The first field gets focus when the window is activated.
        QCOMPARE(QApplication::focusWidget(), F->ETag);
        // Only the selected radio button is a tab stop.
        for (std::size_t i = 1; i < std::size(Reihe); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Reihe[i]);
        }
        // The two radio buttons are one group, and the tab stop follows the selection.
        F->RTag->setChecked(true);
        // Checking RTag cleared RMinute, which shows the two buttons are mutually exclusive.
        QVERIFY(!F->RMinute->isChecked());
        F->EMinuten->setFocus();
        QTest::keyClick(F->EMinuten, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), F->RTag);
        QTest::keyClick(F->RTag, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), F->CSommerzeit);
    }

    void EnterLoestNichtsAus() {
        // The counter starts here, so only paints caused by the keys below are counted.
        MalZaehler Maler(F->Paintbox1);
        const Felder Vorher = FelderLesen(*F);
        F->EStunden->setText("3");
        // Return and Enter are both tried. Neither may paint in the 50 ms wait or refill the
        // fields, and the typed hour stays in place.
        QTest::keyClick(F->EStunden, Qt::Key_Return);
        QTest::keyClick(F->ETag, Qt::Key_Enter);
        QTest::qWait(50);
        QCOMPARE(Maler.Anzahl, 0);
        QCOMPARE(F->ETag->text(), Vorher.Tag);
        QCOMPARE(F->EStunden->text(), QString("3"));
    }

    void Zeitquelle() {
        // Each case is a sequence of checkbox changes and Simulation clicks, and the state it must
        // end in.
        enum Aktion { AktualisierenAn, AktualisierenAus, SimulationKlick };
        struct Zustand {
            // Timer1 stands for the simulation and Timer2 for following the clock; Knopf is the
            // caption the Simulation button must show.
            bool Timer1, Timer2;
            const char* Knopf;
        };
        const Zustand Manuell{false, false, "Simulation"};
        const Zustand Folgend{false, true, "Simulation"};
        const Zustand Simulierend{true, false, "Stopp"};
        const Zustand Beides{true, true, "Stopp"};
        struct Fall {
            const char* Name;
            QList<Aktion> Aktionen;
            Zustand Danach;
        };
        // Cases that start the simulation while following clear following (Timer2 off). Checking
        // Aktualisieren during a simulation runs both timers. Stopping never turns following back
        // on.
        const Fall Faelle[] = {
            {"Manuell → Folgend", {AktualisierenAn}, Folgend},
            {"Folgend → Manuell", {AktualisierenAn, AktualisierenAus}, Manuell},
            {"Manuell → Simulierend", {SimulationKlick}, Simulierend},
            {"Folgend → Simulierend", {AktualisierenAn, SimulationKlick}, Simulierend},
            {"Simulierend → Manuell", {SimulationKlick, SimulationKlick}, Manuell},
            {"Simulierend → beides", {SimulationKlick, AktualisierenAn}, Beides},
            {"beides → Simulierend",
             {SimulationKlick, AktualisierenAn, AktualisierenAus},
             Simulierend},
            {"beides → Folgend", {SimulationKlick, AktualisierenAn, SimulationKlick}, Folgend},
            {"Stopp nimmt Aktualisieren nicht wieder auf",
             {AktualisierenAn, SimulationKlick, SimulationKlick},
             Manuell},
        };
        for (const Fall& f : Faelle) {
            // A fresh window per case, so that earlier cases cannot leak state into later ones.
            Zeigen();
            for (const Aktion A : f.Aktionen) {
                if (A == SimulationKlick) {
                    F->BSimulation->click();
                } else {
                    // setChecked rather than a click, so the checkbox's toggled handling is what
                    // gets tested.
                    F->CAktuell->setChecked(A == AktualisierenAn);
                }
            }
            QVERIFY2(F->Timer1->isActive() == f.Danach.Timer1, f.Name);
            QVERIFY2(F->Timer2->isActive() == f.Danach.Timer2, f.Name);
            // The Aktualisieren checkbox must always match Timer2, whichever path changed it.
            QVERIFY2(F->CAktuell->isChecked() == f.Danach.Timer2, f.Name);
            QVERIFY2(F->BSimulation->text() == f.Danach.Knopf, f.Name);
            QVERIFY2(OffeneBerichte().isEmpty(), f.Name);
        }
    }

    void AktualisierenZeichnetNichtUndStartetNichtNeu() {
        // Turning on Aktualisieren must start the 10 s timer without drawing; nothing may paint
        // within 60 ms.
        MalZaehler Maler(F->Paintbox1);
        F->CAktuell->setChecked(true);
        QTest::qWait(60);
        QCOMPARE(Maler.Anzahl, 0);
        const int Rest = F->Timer2->remainingTime();
        // More than 40 ms of the 10000 ms period have passed, so the timer was started when the
        // box was checked and was not restarted since.
        QVERIFY(Rest < 10000 - 40);
        // Enabling the running timer again keeps its period.
        F->CAktuellClick();
        // A second enable while the timer runs must not lengthen the remaining time, so the period
        // is not restarted.
        QVERIFY(F->Timer2->remainingTime() <= Rest);
    }

    void Simulationsschritt_data() {
        QTest::addColumn<Felder>("Vorher");
        QTest::addColumn<bool>("Minutenschritt");
        QTest::addColumn<Felder>("Nachher");
        // As the rows show, a minute step adds two minutes (23:58 becomes 0:00 on 1.1.) and a day
        // step adds one day while keeping the time.
        QTest::newRow("31.12. 23:58, Minute")
            << Felder{"31", "12", "23", "58"} << true << Felder{"1", "1", "0", "0"};
        QTest::newRow("31.12. 10:30, Tag")
            << Felder{"31", "12", "10", "30"} << false << Felder{"1", "1", "10", "30"};
        QTest::newRow("28.2. 12:00, Tag")
            << Felder{"28", "2", "12", "0"} << false << Felder{"1", "3", "12", "0"};
        // An hour of 25 is accepted: 10.3. 25:00 plus two minutes comes out as 11.3. 1:02.
        QTest::newRow("10.3. 25:00, Minute")
            << Felder{"10", "3", "25", "0"} << true << Felder{"11", "3", "1", "2"};
        QTest::newRow("1.1. 0:-1, Minute")
            << Felder{"1", "1", "0", "-1"} << true << Felder{"15", "2", "12", "17"};
        // Leading blanks are trimmed from the day. Non-numeric hour and minute fields count as 0,
        // so the result is 0:02.
        QTest::newRow("Stunde und Minute ungültig zählen als 0")
            << Felder{" 5", "$6", "x", ""} << true << Felder{"5", "6", "0", "2"};
    }

    void Simulationsschritt() {
        QFETCH(Felder, Vorher);
        QFETCH(bool, Minutenschritt);
        QFETCH(Felder, Nachher);
        FelderSetzen(*F, Vorher);
        (Minutenschritt ? F->RMinute : F->RTag)->setChecked(true);
        // The timer handler is called directly, so one step runs synchronously and its result can
        // be read at once.
        F->Timer1Timer();
        QCOMPARE(FelderLesen(*F), Nachher);
    }

    void SchrittSchreibtMinutenZuerst() {
        // 23:59 on 31.12. makes every field change in one step, so all four textChanged signals
        // fire.
        FelderSetzen(*F, {"31", "12", "23", "59"});
        QStringList Reihenfolge;
        QObject Beobachter; // ends the connections with this test
        const std::pair<QLineEdit*, QString> Namen[] = {{F->ETag, "Tag"},
                                                        {F->EMonat, "Monat"},
                                                        {F->EStunden, "Stunden"},
                                                        {F->EMinuten, "Minuten"}};
        for (const auto& [E, Name] : Namen) {
            // N is a copy of Name, because the structured binding does not outlive the loop
            // iteration.
            connect(E, &QLineEdit::textChanged, &Beobachter,
                    [&Reihenfolge, N = Name] { Reihenfolge << N; });
        }
        F->Timer1Timer();
        // Fields are written from the smallest unit to the largest.
        QCOMPARE(Reihenfolge, (QStringList{"Minuten", "Stunden", "Tag", "Monat"}));
    }

    void UnmoeglichesDatum_data() {
        QTest::addColumn<Felder>("Vorher");
        // Each row fails to form a calendar date (29 February in a non-leap year, or a day or
        // month out of range, empty or not a number), while hour and minute are valid.
        QTest::newRow("29.2.") << Felder{"29", "2", "10", "0"};
        QTest::newRow("Monat 0") << Felder{"1", "0", "10", "0"};
        QTest::newRow("Monat 13") << Felder{"1", "13", "10", "0"};
        QTest::newRow("Tag 0") << Felder{"0", "1", "10", "0"};
        QTest::newRow("Tag 32") << Felder{"32", "1", "10", "0"};
        QTest::newRow("Tag leer") << Felder{"", "1", "10", "0"};
        QTest::newRow("Monat keine Zahl") << Felder{"1", "Mai", "10", "0"};
    }

    void UnmoeglichesDatum() {
        QFETCH(Felder, Vorher);
        FelderSetzen(*F, Vorher);
        MalZaehler Maler(F->Paintbox1);
        try {
            // Called directly, the error reaches the test as a Fehler exception. When the timer
            // fires, the window shows a report instead, as FehlschlagHaeltSimulationAn checks.
            F->Timer1Timer();
            QFAIL("no error");
        } catch (const Fehler& e) {
            QCOMPARE(std::string(e.what()), std::string(DatumUngueltig));
        }
        // The failed step leaves the fields unchanged and paints nothing.
        QCOMPARE(FelderLesen(*F), Vorher);
        QCOMPARE(Maler.Anzahl, 0);
    }

    // A failing tick stops the simulation as "Stopp" does, then reports once;
    // after OK nothing fails again, and corrected fields start anew.
    void FehlschlagHaeltSimulationAn_data() {
        QTest::addColumn<bool>("Folgend");
        // The failure must stop the simulation and leave following as it was, so both states are
        // tried.
        QTest::newRow("simulating") << false;
        QTest::newRow("simulating and following") << true;
    }

    void FehlschlagHaeltSimulationAn() {
        QFETCH(bool, Folgend);
        const Felder Unmoeglich{"29", "2", "10", "0"};
        FelderSetzen(*F, Unmoeglich);
        F->BSimulation->click();
        F->CAktuell->setChecked(Folgend);
        // QTRY waits for Timer1 to fire the failing step from the event loop.
        QTRY_COMPARE(OffeneBerichte().size(), 1);
        QMessageBox* Box = OffeneBerichte().front();
        QCOMPARE(Box->windowTitle(), QString("Umbrix"));
        QCOMPARE(Box->icon(), QMessageBox::Critical);
        QCOMPARE(Box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(Box->text(), QString("Invalid argument to date encode."));
        // The report is modal, so the window behind it takes no input until OK.
        QCOMPARE(QApplication::activeModalWidget(), Box);
        QVERIFY(!F->Timer1->isActive());
        QCOMPARE(F->BSimulation->text(), QString("Simulation"));
        QCOMPARE(F->Timer2->isActive(), Folgend);
        QCOMPARE(F->CAktuell->isChecked(), Folgend);
        QCOMPARE(FelderLesen(*F), Unmoeglich);

        // After OK, 500 ms span about fifty Timer1 periods; no new report proves the simulation
        // stayed stopped.
        Box->button(QMessageBox::Ok)->click();
        QTest::qWait(500);
        QVERIFY(OffeneBerichte().isEmpty());
        QCOMPARE(FelderLesen(*F), Unmoeglich);

        FelderSetzen(*F, {"1", "3", "10", "0"});
        F->BSimulation->click();
        // With a valid date the simulation runs again and needs at least two steps to reach minute
        // 4, while the day stays 1.
        QTRY_VERIFY(F->EMinuten->text().toInt() >= 4);
        QCOMPARE(F->ETag->text(), QString("1"));
        F->BSimulation->click();
        QVERIFY(OffeneBerichte().isEmpty());
    }

    // A draw that fails after a good step stops the simulation too; the step's
    // moment stays in the fields.
    void ZeichenfehlerHaeltSimulationAn() {
        F->BSimulation->click();
        QVERIFY(F->Timer1->isActive());
        // A coordinate of 1e300 in the only coastline point, with the cached map dropped, makes
        // the next compose fail after the time step has succeeded.
        F->Kueste[1] = {1e300, 0, 0};
        F->KuestenAnzahl = 1;
        F->Karte.reset();
        FelderSetzen(*F, {"1", "3", "10", "0"});
        try {
            F->Timer1Timer();
            QFAIL("no error");
        } catch (const Fehler& e) {
            QCOMPARE(std::string(e.what()), std::string(UngueltigeOperation));
        }
        QVERIFY(!F->Timer1->isActive());
        QCOMPARE(F->BSimulation->text(), QString("Simulation"));
        // The two-minute step to 10:02 stays in the fields even though drawing it failed.
        QCOMPARE(FelderLesen(*F), (Felder{"1", "3", "10", "2"}));
    }

    // Every clock fill writes the time a clock in Central Europe shows,
    // whatever zone the machine is set to, on both sides of both changes.
    void UhrIstMitteleuropaeisch_data() {
        // Every zone is crossed with every moment, so the rows cover 3 × 6 = 18 combinations.
        QTest::addColumn<QByteArray>("Zone");
        QTest::addColumn<qint64>("Sekunden");
        QTest::addColumn<Felder>("Soll");
        struct Moment {
            const char* Name;
            std::chrono::system_clock::time_point Zeit;
            Felder Soll;
        };
        // CET is UTC+1 and CEST is UTC+2, and seconds are dropped. 00:59:59 UTC is 1:59, and one
        // second later summer time makes it 3:00. In October 00:59:59 UTC is 2:59, then 2:00.
        const Moment Momente[] = {
            {"18:31 UTC in winter", Utc(2026, 12, 12, 18, 31, 40), {"12", "12", "19", "31"}},
            {"before summer time", Utc(2026, 3, 29, 0, 59, 59), {"29", "3", "1", "59"}},
            {"summer time begins", Utc(2026, 3, 29, 1, 0), {"29", "3", "3", "0"}},
            {"before winter time", Utc(2026, 10, 25, 0, 59, 59), {"25", "10", "2", "59"}},
            {"winter time begins", Utc(2026, 10, 25, 1, 0), {"25", "10", "2", "0"}},
            {"new year in Europe only", Utc(2027, 12, 31, 23, 30), {"1", "1", "0", "30"}},
        };
        for (const QByteArray& Zone : Zeitzonen) {
            for (const Moment& M : Momente) {
                // The instant is passed as seconds since the epoch, because QTest data columns
                // carry plain types.
                QTest::addRow("%s, %s", Zone.constData(), M.Name)
                    << Zone
                    << qint64{std::chrono::duration_cast<std::chrono::seconds>(
                                  M.Zeit.time_since_epoch())
                                  .count()}
                    << M.Soll;
            }
        }
    }

    void UhrIstMitteleuropaeisch() {
        QFETCH(QByteArray, Zone);
        QFETCH(qint64, Sekunden);
        QFETCH(Felder, Soll);
        // Set before the window reads the clock and restored when the test ends.
        const Zeitzone Z(Zone);
        const std::chrono::system_clock::time_point Zeit{std::chrono::seconds{Sekunden}};
        // Injects a fixed clock, so every fill below must produce the same Soll.
        F->Uhr = [Zeit] { return Zeit; };
        // Each path is preceded by nonsense in the fields, so a path that does not refill them
        // fails the comparison.
        const Felder Unsinn{"x", "x", "x", "x"};

        FelderSetzen(*F, Unsinn);
        // Four paths fill the fields from the clock: the button, the refresh timer, a resize, and
        // showing the window again.
        F->BAktuell->click();
        QCOMPARE(FelderLesen(*F), Soll);
        QCOMPARE(Angezeigt(*F), Erwartet(*F));

        FelderSetzen(*F, Unsinn);
        F->Timer2Timer();
        QCOMPARE(FelderLesen(*F), Soll);

        FelderSetzen(*F, Unsinn);
        F->resize(900, 600);
        QCOMPARE(FelderLesen(*F), Soll);

        FelderSetzen(*F, Unsinn);
        F->hide();
        F->show();
        QCOMPARE(FelderLesen(*F), Soll);
        QVERIFY(OffeneBerichte().isEmpty());
    }

    // The year of every frame is the Central European one: shortly before
    // midnight UTC on 31 December 2027 it is already 2028, whose summer time
    // begins on 26 March, two days earlier than in 2027.
    void JahrIstMitteleuropaeisch() {
        for (const QByteArray& Zone : Zeitzonen) {
            const Zeitzone Z(Zone);
            // The clock is injected again on each pass, because a clock set in an earlier zone
            // could be reused.
            F->Uhr = [] { return Utc(2027, 12, 31, 23, 30); };
            // 27 March lies between the 2028 start of summer time (26 March) and the 2027 start
            // (28 March), so the frame shows which year was used.
            FelderSetzen(*F, {"27", "3", "12", "0"});
            F->BDarstellung->click();
            QCOMPARE(Angezeigt(*F), Erwartet(*F, true, 2028));
            QVERIFY(Angezeigt(*F) != Erwartet(*F, true, 2027));
        }
    }

    // Without an injected clock the fields follow the system clock, in
    // Central European time, in every zone.
    void SystemuhrIstMitteleuropaeisch() {
        for (const QByteArray& Zone : Zeitzonen) {
            // No clock is injected, since each test gets a fresh window; the system clock is read
            // through the window's default clock.
            const Zeitzone Z(Zone);
            FelderSetzen(*F, {"x", "x", "x", "x"});
            const Felder Vorher = Uhr();
            F->BAktuell->click();
            QVERIFY2(ZeigtUhr(*F, Vorher), Zone.constData());
        }
    }

    // On a screen of two device pixels per pixel the map is composed in device
    // pixels: what a paint draws is the frame at twice the size, its lines one
    // device pixel wide. Runs where the platform scales (QT_SCALE_FACTOR=2).
    void HochaufloesendScharf() {
        // With a ratio of 1 there is nothing to check, so the test is skipped rather than passing
        // vacuously.
        const qreal Verhaeltnis = F->Paintbox1->devicePixelRatioF();
        if (Verhaeltnis == 1) {
            QSKIP("the screen has one device pixel per pixel");
        }
        FelderSetzen(*F, {"21", "6", "12", "0"});
        F->BDarstellung->click();
        QImage Gemalt = F->Paintbox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Resetting the ratio makes pixel coordinates and size mean device pixels for the
        // comparison with Erwartet.
        Gemalt.setDevicePixelRatio(1);
        const QImage Soll = Erwartet(*F);
        QCOMPARE(Gemalt.size(), F->Paintbox1->size() * Verhaeltnis);
        QCOMPARE(Gemalt, Soll);
        // The 0 degree meridian is one device pixel wide.
        const QColor Silber(0xC0, 0xC0, 0xC0);
        // The centre column in device pixels is where the 0 degree meridian lies; both neighbours
        // must differ from silver.
        const int Mitte = Gemalt.width() / 2;
        QCOMPARE(Gemalt.pixelColor(Mitte, 10), Silber);
        QVERIFY(Gemalt.pixelColor(Mitte - 1, 10) != Silber);
        QVERIFY(Gemalt.pixelColor(Mitte + 1, 10) != Silber);
        // A resize composes at the new size in device pixels.
        F->resize(700, 400);
        // The map is recomposed after a resize from the event loop, so QTRY waits for it.
        QTRY_VERIFY(F->Karte.has_value());
        // The width is rounded up to whole device pixels, so a fractional ratio never leaves a
        // column short.
        QCOMPARE(F->Karte->Bild.Breite, qCeil(700 * Verhaeltnis));
        QCOMPARE(F->Karte->Skala, Verhaeltnis);
    }

    // A step shows only what changed; after a paint that failed and showed
    // nothing, the next frame is shown whole.
    void NachFehlschlagGanzesBild() {
        // With summer time off, the two frames differ only by the two-minute change.
        F->CSommerzeit->setChecked(false);
        FelderSetzen(*F, {"1", "1", "12", "0"});
        F->BDarstellung->click();
        FelderSetzen(*F, {"1", "1", "12", "2"});
        F->BDarstellung->click();
        QCOMPARE(Angezeigt(*F), Erwartet(*F));
        // After the second click only the changed part is redrawn; Geaendert holds more than one
        // entry.
        QVERIFY(F->Kartenbild.Geaendert.size() > 1);

        // An hour count of -6840 makes the paint fail; the repaint must open exactly one report.
        FelderSetzen(*F, {"1", "1", QString::number(-24 * 285), "0"});
        F->Paintbox1->repaint();
        QCOMPARE(OffeneBerichte().size(), 1);
        BerichteSchliessen();
        FelderSetzen(*F, {"1", "1", "12", "4"});
        F->BDarstellung->click();
        // The next frame after the failed paint must match the full expected image.
        QCOMPARE(Angezeigt(*F), Erwartet(*F));
    }

    void GradnetzZeichnetSofort() {
        QVERIFY(F->Karte.has_value());
        // Turning the grid off keeps the cached map and redraws at once, with no wait, as the
        // comparisons right after the toggles show.
        F->CGradNetz->setChecked(false);
        QVERIFY(F->Karte.has_value());
        QCOMPARE(Angezeigt(*F), Erwartet(*F, false));
        F->CGradNetz->setChecked(true);
        QCOMPARE(Angezeigt(*F), Erwartet(*F, true));
        // Guards the test: if both images were equal, the two comparisons above would prove
        // nothing.
        QVERIFY(Erwartet(*F, true) != Erwartet(*F, false));
    }

    void AngezeigtIstDasBild_data() {
        QTest::addColumn<Felder>("Moment");
        QTest::addColumn<bool>("SonnenOrt");
        QTest::addColumn<bool>("Sommerzeit");
        // The rows vary the moment, the sun marker and summer time, so that each option takes part
        // in the comparison.
        QTest::newRow("Juni") << Felder{"21", "6", "12", "0"} << true << true;
        QTest::newRow("Dezember ohne Sonne") << Felder{"21", "12", "6", "30"} << false << true;
        QTest::newRow("März ohne Sommerzeit") << Felder{"3", "3", "18", "15"} << true << false;
    }

    void AngezeigtIstDasBild() {
        QFETCH(Felder, Moment);
        QFETCH(bool, SonnenOrt);
        QFETCH(bool, Sommerzeit);
        F->CSonnenOrt->setChecked(SonnenOrt);
        F->CSommerzeit->setChecked(Sommerzeit);
        FelderSetzen(*F, Moment);
        // Taken before the click, so the inequality below shows that the click changed the
        // displayed frame.
        const QImage Vorher = Angezeigt(*F);
        F->BDarstellung->click();
        const QImage Bild = Angezeigt(*F);
        QCOMPARE(Bild, Erwartet(*F, true));
        QVERIFY(Bild != Vorher);
        // A paint of its own composes the same frame.
        QCOMPARE(F->Paintbox1->grab().toImage().convertToFormat(QImage::Format_RGB32), Bild);
    }

    void OptionenZeichnenSofort() {
        FelderSetzen(*F, {"21", "6", "12", "0"});
        F->BDarstellung->click();
        {
            // Setting an option to the state it has runs nothing.
            MalZaehler Maler(F->Paintbox1);
            // All three boxes are already checked, so setChecked emits nothing: no paint, and the
            // cached map is kept.
            F->CSonnenOrt->setChecked(true);
            F->CSommerzeit->setChecked(true);
            F->CGradNetz->setChecked(true);
            QVERIFY(F->Karte.has_value());
            QTest::qWait(20);
            QCOMPARE(Maler.Anzahl, 0);
        }
        const QImage Mit = Angezeigt(*F);
        F->CSonnenOrt->setChecked(false);
        QVERIFY(Angezeigt(*F) != Mit);
        // Each toggle must redraw synchronously to the frame expected for the new option state.
        QCOMPARE(Angezeigt(*F), Erwartet(*F, true));
        F->CSommerzeit->setChecked(false);
        QCOMPARE(Angezeigt(*F), Erwartet(*F, true));
        // Typing redraws nothing.
        const QImage Vorher = Angezeigt(*F);
        // Typing only edits text; the picture changes only on a click, a timer or an option
        // change.
        QTest::keyClicks(F->EStunden, "3");
        QTest::qWait(20);
        QCOMPARE(Angezeigt(*F), Vorher);
    }

    void BAktuellFuelltAusDerUhr() {
        // Non-numeric fields must be overwritten completely by the clock.
        FelderSetzen(*F, {"x", "y", "z", "w"});
        const Felder Vorher = Uhr();
        F->BAktuell->click();
        QVERIFY(ZeigtUhr(*F, Vorher));
        // The refresh timer handler also refills empty fields and redraws the map.
        FelderSetzen(*F, {"", "", "", ""});
        F->Timer2Timer();
        QVERIFY(ZeigtUhr(*F, Vorher));
        QCOMPARE(Angezeigt(*F), Erwartet(*F, true));
    }

    void GroesseAendern() {
        // The simulation is running, so the test can show that a resize does not stop it.
        F->BSimulation->click();
        FelderSetzen(*F, {"1", "1", "0", "0"});
        const Felder Vorher = Uhr();
        F->resize(800, 500);
        // The resize drops the cached map at once and refills the fields from the clock, replacing
        // the 1.1. 0:00 set above.
        QVERIFY(!F->Karte.has_value());
        QVERIFY(ZeigtUhr(*F, Vorher));
        // 500 - 86 = 414 rows for the map; the panel keeps its height and moves down.
        QCOMPARE(F->Paintbox1->size(), QSize(800, 414));
        QCOMPARE(F->Panel1->geometry(), QRect(0, 414, 800, 86));
        // Panel controls keep their stored positions even when they extend past the new width.
        QCOMPARE(F->RMinute->geometry(), QRect(744, 16, 145, 17));
        // The map is rebuilt later from the event loop, at the new paint area size.
        QTRY_VERIFY(F->Karte.has_value());
        QCOMPARE(F->Karte->Bild.Breite, 800);
        QCOMPARE(F->Karte->Bild.Hoehe, 414);
        QVERIFY(F->Timer1->isActive());
        // Stops the simulation so that the displayed frame stays put for the comparison.
        F->BSimulation->click();
        QCOMPARE(Angezeigt(*F), Erwartet(*F, true));
    }

    void NurSenkrechterBildlauf() {
        // Exactly one scrollbar exists in the window; it is vertical and appears only when the
        // window is shorter than the panel.
        auto* Rollbalken = F->findChild<QScrollBar*>();
        QVERIFY(Rollbalken != nullptr);
        QCOMPARE(F->findChildren<QScrollBar*>().size(), 1);
        struct Fall {
            QSize Groesse;
            bool Bildlauf;
        };
        // Heights below the panel's 86 rows scroll; 86 and taller do not. A narrow width never
        // adds a horizontal scrollbar.
        for (const Fall f : {Fall{{1036, 50}, true},
                             {{300, 85}, true},
                             {{300, 86}, false},
                             {{100, 719}, false},
                             {{1036, 719}, false}}) {
            F->resize(f.Groesse);
            QCOMPARE(Rollbalken->isVisible(), f.Bildlauf);
            QCOMPARE(Rollbalken->orientation(), Qt::Vertical);
            QCOMPARE(F->Panel1->height(), 86);
            // The map takes whatever height is left, and never less than zero.
            QCOMPARE(F->Paintbox1->height(), std::max(0, f.Groesse.height() - 86));
            if (f.Bildlauf) {
                // Scrolled to the end, the panel's bottom edge comes into view.
                Rollbalken->setValue(Rollbalken->maximum());
                // At the end of the scroll range the panel's last row is the window's last row,
                // and the scrollbar takes the rest of the width.
                QCOMPARE(F->Panel1->geometry().bottom(), f.Groesse.height() - 1);
                QCOMPARE(F->Panel1->width() + Rollbalken->width(), f.Groesse.width());
                Rollbalken->setValue(0);
                QCOMPARE(F->Panel1->y(), 0);
            } else {
                QCOMPARE(F->Panel1->width(), f.Groesse.width());
            }
        }
        // Gives any queued redraw or rebuild time to run, so a failing one would show up as a
        // report.
        QTest::qWait(20);
        QVERIFY(OffeneBerichte().isEmpty());
    }

    void FormDestroyGibtFrei() {
        QVERIFY(F->Karte.has_value());
        F->FormDestroy();
        QVERIFY(!F->Karte.has_value());
        QVERIFY(F->Kueste.empty());
        // Capacity 0 shows the coastline memory is released, not only emptied.
        QCOMPARE(F->Kueste.capacity(), std::size_t{0});
    }

    // Without a coastline file the window still shows, the fields stay empty,
    // and one report says why.
    void OhneKuestendatei() {
        // An empty temporary directory has no coastline file for the first show to find.
        QTemporaryDir Leer;
        ZeigenIn(Leer.path());
        QCOMPARE(OffeneBerichte().size(), 1);
        const QString Text = OffeneBerichte().front()->text();
        QVERIFY2(Text.startsWith("Cannot open file") && Text.endsWith("."), qPrintable(Text));
        // The fields stay empty after the failed load. The map is still composed later, as the
        // QTRY below shows.
        QCOMPARE(FelderLesen(*F), (Felder{"", "", "", ""}));
        QVERIFY(F->isVisible());
        QTRY_VERIFY(F->Karte.has_value());
    }

    // A resize whose reload fails keeps the old base map; the next frame is
    // still drawn on a base map of the paint area's size.
    void NeuladenScheitertBeimVergroessern() {
        F.reset();
        QTemporaryDir Ordner;
        // Copies the coastline file from the starting directory into the temporary one, so the
        // first show loads it there.
        QVERIFY(QFile::copy("erde2.000", Ordner.filePath("erde2.000")));
        const QString Vorher = QDir::currentPath();
        QVERIFY(QDir::setCurrent(Ordner.path()));
        Zeigen();
        // Deleted after loading, so the reload caused by the resize is what fails.
        QVERIFY(QFile::remove("erde2.000"));
        F->resize(700, 400);
        QCOMPARE(OffeneBerichte().size(), 1);
        BerichteSchliessen();
        F->BDarstellung->click();
        // The working directory is restored only after the click, so the redraw still runs inside
        // the temporary directory.
        QVERIFY(QDir::setCurrent(Vorher));
        // 400 - 86 = 314: the map still has the paint area's new size despite the failed reload.
        QCOMPARE(F->Karte->Bild.Breite, 700);
        QCOMPARE(F->Karte->Bild.Hoehe, 314);
        QCOMPARE(Angezeigt(*F), Erwartet(*F, true));
    }

    // A frame too large for the memory left is reported as such, by a click
    // and by a paint alike, and the window goes on: with the memory back, the
    // next click draws the frame of the new size.
    void KeinSpeicherFuerDasBild() {
        FelderSetzen(*F, {"21", "6", "12", "0"});
        {
            // Allocations of GrosseZuteilung and more fail only while this object lives.
            const Speichergrenze Grenze(GrosseZuteilung);
            F->resize(GrossesFenster);
            F->BDarstellung->click();
            QCOMPARE(OffeneBerichte().size(), 1);
            QCOMPARE(OffeneBerichte().front()->text(), QString("Out of memory."));
            F->Paintbox1->repaint();
            // The repaint under the same limit leaves the count of open reports at one.
            QCOMPARE(OffeneBerichte().size(), 1);
        }
        BerichteSchliessen();
        // With the limit gone, a repaint succeeds and builds the 3000-pixel-wide map.
        F->Paintbox1->repaint();
        QVERIFY(OffeneBerichte().isEmpty());
        QCOMPARE(F->Karte->Bild.Breite, GrossesFenster.width());
        QCOMPARE(Angezeigt(*F), Erwartet(*F));
        // Back at default size, a click draws the smaller frame without a report.
        F->resize(ClientGroesse);
        F->BDarstellung->click();
        QVERIFY(OffeneBerichte().isEmpty());
        QCOMPARE(Angezeigt(*F), Erwartet(*F));
    }

    // A message ending in ')' is shown without a full stop.
    void BerichtOhnePunktNachKlammer() {
        QTemporaryDir Ordner;
        // An empty coastline file exists but holds no data, which gives an index error instead of
        // an open error.
        QFile Leer(Ordner.filePath("erde2.000"));
        QVERIFY(Leer.open(QIODevice::WriteOnly));
        Leer.close();
        ZeigenIn(Ordner.path());
        QCOMPARE(OffeneBerichte().size(), 1);
        const QString Text = OffeneBerichte().front()->text();
        QCOMPARE(Text, QString("List index out of bounds (0)"));
    }
};

// Builds the application object and runs every private slot as a test, with init and cleanup
// around each test and each data row.
QTEST_MAIN(UumbrixTest)
#include "uumbrix_test.moc"
