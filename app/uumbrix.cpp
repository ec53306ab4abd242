// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/uumbrix.h"

#include "app/meldung.h"
#include "app/qtbild.h"
#include "app/simulation.h"
#include "map/bild.h"
#include "map/karte.h"
#include "notation/feldwert.h"
#include "sky/fehler.h"
#include "sky/mez.h"

#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <new>
#include <utility>

namespace umbrix {

TFUmbrix* FUmbrix = nullptr;

namespace {

constexpr const char* Fenstertitel = "Umbrix, Tag- und Nachtgrenze";
constexpr const char* Symbolpfad = ":/umbrix.png";

constexpr int ClientBreite = 1036;
constexpr int ClientHoehe = 719;
constexpr int PanelHoehe = 86;
constexpr int BevelBreite = 1;

// "Verdana" where it exists; fontconfig's stand-in otherwise.
const QStringList Schriftfamilien{"Verdana", "DejaVu Sans"};
constexpr int FensterSchrifthoehe = 13;
constexpr int PanelSchrifthoehe = 12;

constexpr int SimulationsTakt = 10;        // ms
constexpr int AktualisierungsTakt = 10000; // ms

const QString SimulationText = QStringLiteral("Simulation");
const QString StoppText = QStringLiteral("Stopp");

struct Platz {
    int Links;
    int Oben;
    int Breite;
    int Hoehe;
};

QFont Schrift(int Pixelhoehe) {
    QFont F;
    F.setFamilies(Schriftfamilien);
    F.setPixelSize(Pixelhoehe);
    F.setWeight(QFont::Normal);
    return F;
}

void Platzieren(QWidget* W, Platz P) {
    W->setGeometry(P.Links, P.Oben, P.Breite, P.Hoehe);
}

QLineEdit* Eingabefeld(QWidget* Panel, Platz P) {
    auto* E = new QLineEdit(Panel);
    Platzieren(E, P);
    E->setMaxLength(std::numeric_limits<int>::max());
    return E;
}

QPushButton* Knopf(QWidget* Panel, const char* Text, Platz P) {
    auto* B = new QPushButton(QString::fromUtf8(Text), Panel);
    Platzieren(B, P);
    B->setAutoDefault(false);
    B->setDefault(false);
    return B;
}

template <class Art> Art* Beschriftet(QWidget* Panel, const char* Text, Platz P) {
    auto* W = new Art(QString::fromUtf8(Text), Panel);
    Platzieren(W, P);
    return W;
}

int32_t Feld(const QLineEdit* E) {
    return FeldWert(E->text().toStdString());
}

void Eintragen(QLineEdit* E, int Wert) {
    E->setText(QString::number(Wert));
}

// Enabling an enabled timer leaves its period running.
void TimerSchalten(QTimer* T, bool An) {
    if (!An) {
        T->stop();
        return;
    }
    if (T->isActive()) {
        return;
    }
    T->start();
    if (!T->isActive()) {
        throw Fehler(ZuWenigTimer);
    }
}

// The paint area: every paint goes to the window.
class Malflaeche : public QWidget {
public:
    Malflaeche(std::function<void(const QRegion&)> Malen, QWidget* Eltern)
        : QWidget(Eltern), Malen_(std::move(Malen)) {}

protected:
    void paintEvent(QPaintEvent* Ereignis) override { Malen_(Ereignis->region()); }

private:
    std::function<void(const QRegion&)> Malen_;
};

} // namespace

TFUmbrix::TFUmbrix(QWidget* Eltern) : QWidget(Eltern) {
    FUmbrix = this;
    OberflaecheAnlegen();
    Verdrahten();
}

TFUmbrix::~TFUmbrix() {
    FormDestroy();
    if (FUmbrix == this) {
        FUmbrix = nullptr;
    }
}

void TFUmbrix::OberflaecheAnlegen() {
    setWindowTitle(QString::fromUtf8(Fenstertitel));
    setWindowIcon(QIcon(QString::fromUtf8(Symbolpfad)));
    setFont(Schrift(FensterSchrifthoehe));
    QPalette Hintergrund = palette();
    Hintergrund.setColor(QPalette::Window, Qt::white);
    setPalette(Hintergrund);
    setAutoFillBackground(true);

    Paintbox1 = new Malflaeche([this](const QRegion& Teil) { PaintboxMalen(Teil); }, this);
    // Every paint covers the whole area, with a frame or with the background.
    Paintbox1->setAttribute(Qt::WA_OpaquePaintEvent);
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(BevelBreite);
    Panel1->setFont(Schrift(PanelSchrifthoehe));
    Panel1->setAutoFillBackground(true);
    Rollbalken = new QScrollBar(Qt::Vertical, this);
    Rollbalken->hide();
    connect(Rollbalken, &QScrollBar::valueChanged, this, &TFUmbrix::Anordnen);
    resize(ClientBreite, ClientHoehe);
    Anordnen();

    Label1 = Beschriftet<QLabel>(Panel1, "Tag", {24, 20, 22, 14});
    Label2 = Beschriftet<QLabel>(Panel1, "Monat", {120, 20, 39, 14});
    Label3 = Beschriftet<QLabel>(Panel1, "Stunden", {240, 20, 53, 14});
    Label4 = Beschriftet<QLabel>(Panel1, "Minuten", {368, 20, 50, 14});
    ETag = Eingabefeld(Panel1, {56, 16, 49, 22});
    EMonat = Eingabefeld(Panel1, {168, 16, 49, 22});
    EStunden = Eingabefeld(Panel1, {304, 16, 49, 22});
    EMinuten = Eingabefeld(Panel1, {432, 16, 49, 22});
    RMinute = Beschriftet<QRadioButton>(Panel1, "Minuten verändern", {744, 16, 145, 17});
    RTag = Beschriftet<QRadioButton>(Panel1, "Tage verändern", {744, 36, 129, 17});
    CSommerzeit = Beschriftet<QCheckBox>(Panel1, "Sommerzeit berücksichtigen", {24, 52, 209, 17});
    CSonnenOrt = Beschriftet<QCheckBox>(Panel1, "Sonnenort", {248, 52, 97, 17});
    CAktuell = Beschriftet<QCheckBox>(Panel1, "Aktualisieren", {360, 52, 113, 17});
    CGradNetz = Beschriftet<QCheckBox>(Panel1, "Gradnetz", {480, 52, 97, 17});
    BDarstellung = Knopf(Panel1, "Darstellen", {504, 14, 100, 25});
    BSimulation = Knopf(Panel1, "Simulation", {616, 14, 100, 25});
    BAktuell = Knopf(Panel1, "Aktuelle Zeit", {616, 48, 100, 25});

    QWidget* Reihenfolge[] = {ETag,         EMonat,      EStunden,   EMinuten, RMinute,
                              RTag,         CSommerzeit, CSonnenOrt, CAktuell, CGradNetz,
                              BDarstellung, BSimulation, BAktuell};
    for (std::size_t i = 1; i < std::size(Reihenfolge); ++i) {
        setTabOrder(Reihenfolge[i - 1], Reihenfolge[i]);
    }
    ETag->setFocus();

    RMinute->setChecked(true);
    CSommerzeit->setChecked(true);
    CSonnenOrt->setChecked(true);
    CGradNetz->setChecked(true);

    Timer1 = new QTimer(this);
    Timer1->setInterval(SimulationsTakt);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(AktualisierungsTakt);
    Timer2->setTimerType(Qt::PreciseTimer);
}

// Connected only after the initial states are set, so applying them runs no handler.
void TFUmbrix::Verdrahten() {
    // Only the selected radio button is a tab stop; the group is one stop.
    auto TabStopFolgen = [this] {
        for (QRadioButton* R : {RMinute, RTag}) {
            R->setFocusPolicy(R->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        }
    };
    TabStopFolgen();
    connect(RMinute, &QRadioButton::toggled, this, TabStopFolgen);

    auto Bei = [this](auto* Sender, auto Signal, void (TFUmbrix::*Handler)()) {
        connect(Sender, Signal, this, [this, Handler] { Absichern(Handler); });
    };
    Bei(BDarstellung, &QPushButton::clicked, &TFUmbrix::BDarstellungClick);
    Bei(CSommerzeit, &QCheckBox::toggled, &TFUmbrix::BDarstellungClick);
    Bei(CSonnenOrt, &QCheckBox::toggled, &TFUmbrix::BDarstellungClick);
    Bei(CGradNetz, &QCheckBox::toggled, &TFUmbrix::CGradNetzClick);
    Bei(CAktuell, &QCheckBox::toggled, &TFUmbrix::CAktuellClick);
    Bei(BSimulation, &QPushButton::clicked, &TFUmbrix::BSimulationClick);
    Bei(BAktuell, &QPushButton::clicked, &TFUmbrix::BAktuellClick);
    Bei(Timer1, &QTimer::timeout, &TFUmbrix::Timer1Timer);
    Bei(Timer2, &QTimer::timeout, &TFUmbrix::Timer2Timer);
}

bool TFUmbrix::Absichern(void (TFUmbrix::*Handler)()) {
    try {
        (this->*Handler)();
        return true;
    } catch (const std::bad_alloc&) {
        Melden(KeinSpeicher);
        return false;
    } catch (const std::exception& Fehlschlag) {
        Melden(Fehlschlag.what());
        return false;
    }
}

// The report does not block: the event loop, and with it the timers, go on.
// While one report is open, further failures are not reported. A report that
// cannot be made for want of memory is left out.
void TFUmbrix::Melden(const char* Nachricht) {
    if (BerichtOffen) {
        return;
    }
    try {
        auto* Bericht =
            new QMessageBox(QMessageBox::Critical, QString::fromUtf8(Anwendungstitel),
                            QString::fromStdString(Meldungstext(Nachricht)), QMessageBox::Ok, this);
        Bericht->setAttribute(Qt::WA_DeleteOnClose);
        Bericht->setWindowModality(Qt::ApplicationModal);
        connect(Bericht, &QMessageBox::finished, this, [this] { BerichtOffen = false; });
        BerichtOffen = true;
        Bericht->show();
    } catch (const std::bad_alloc&) {
        BerichtOffen = false;
    }
}

void TFUmbrix::showEvent(QShowEvent* Ereignis) {
    QWidget::showEvent(Ereignis);
    if (Ereignis->spontaneous()) {
        return;
    }
    Absichern(&TFUmbrix::FormShow);
    if (!ZentriertGezeigt) {
        ZentriertGezeigt = true;
        Zentrieren();
        // A window manager adds its frame only once the window is mapped: the
        // window is centred again, frame included, when it is first exposed.
        if (windowHandle() != nullptr) {
            windowHandle()->installEventFilter(this);
        }
    }
}

bool TFUmbrix::eventFilter(QObject* Objekt, QEvent* Ereignis) {
    QWindow* Fenster = windowHandle();
    if (Objekt == Fenster && Ereignis->type() == QEvent::Expose && Fenster->isExposed()) {
        Fenster->removeEventFilter(this);
        if (Fenster->frameMargins() != ZentriertMit) {
            Zentrieren();
        }
    }
    return QWidget::eventFilter(Objekt, Ereignis);
}

void TFUmbrix::resizeEvent(QResizeEvent* Ereignis) {
    QWidget::resizeEvent(Ereignis);
    Anordnen();
    Absichern(&TFUmbrix::FormShow);
}

// The panel keeps its height at the bottom and the paint area takes the rest.
// A client area lower than the panel scrolls vertically; a narrow one cuts the
// panel off on the right.
void TFUmbrix::Anordnen() {
    const int Hoehe = height();
    const bool Bildlauf = Hoehe < PanelHoehe;
    const int Breite = Bildlauf ? std::max(0, width() - Rollbalken->sizeHint().width()) : width();
    Rollbalken->setRange(0, Bildlauf ? PanelHoehe - Hoehe : 0);
    Rollbalken->setPageStep(Hoehe);
    Rollbalken->setGeometry(Breite, 0, width() - Breite, Hoehe);
    Rollbalken->setVisible(Bildlauf);
    const int Kartenhoehe = std::max(0, Hoehe - PanelHoehe);
    Paintbox1->setGeometry(0, 0, Breite, Kartenhoehe);
    Panel1->setGeometry(0, Kartenhoehe - Rollbalken->value(), Breite, PanelHoehe);
}

// The whole window, the window manager's frame included as far as it is
// known, in the middle of its screen. The window itself is placed inside the
// frame by the margins just read: the frame the widget keeps for move() may
// still be the one from before the window manager added its own.
void TFUmbrix::Zentrieren() {
    const QScreen* Bildschirm = screen();
    if (Bildschirm == nullptr) {
        return;
    }
    ZentriertMit = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    const QRect Ganz = Bildschirm->geometry();
    const QSize Aussen = size().grownBy(ZentriertMit);
    const QPoint Ort(Ganz.left() + std::max(0, (Ganz.width() - Aussen.width()) / 2),
                     Ganz.top() + std::max(0, (Ganz.height() - Aussen.height()) / 2));
    if (windowHandle() != nullptr) {
        windowHandle()->setPosition(Ort + QPoint(ZentriertMit.left(), ZentriertMit.top()));
    } else {
        move(Ort);
    }
}

// The fields always hold Central European time, which the draw operation
// takes them as, from one reading of the clock.
void TFUmbrix::UhrzeitEintragen() {
    const Wanduhrzeit Jetzt = MitteleuropaeischeZeit(Uhr());
    Eintragen(EStunden, Jetzt.Stunde);
    Eintragen(EMinuten, Jetzt.Minute);
    Eintragen(ETag, Jetzt.Tag);
    Eintragen(EMonat, Jetzt.Monat);
}

void TFUmbrix::FormShow() {
    KuesteLaden(Kueste, KuestenAnzahl, KuestendateiWaehlen(Kuestensuche));
    Karte.reset();
    UhrzeitEintragen();
}

void TFUmbrix::FormDestroy() {
    Karte.reset();
    Kueste.clear();
    Kueste.shrink_to_fit();
}

// The frame is composed at the paint area's size in device pixels, so that on
// a screen of more than one device pixel per pixel its lines stay one device
// pixel wide and sharp.
void TFUmbrix::BDarstellungClick() {
    const qreal Verhaeltnis = Paintbox1->devicePixelRatioF();
    const auto Geraetepixel = [Verhaeltnis](int Pixel) {
        return static_cast<int32_t>(std::ceil(Pixel * Verhaeltnis));
    };
    const Bildauftrag Auftrag{
        .Breite = Geraetepixel(Paintbox1->width()),
        .Hoehe = Geraetepixel(Paintbox1->height()),
        .Skala = Verhaeltnis,
        .GradNetz = CGradNetz->isChecked(),
        .SonnenOrt = CSonnenOrt->isChecked(),
    };
    const Feldmoment Moment{
        .Tag = Feld(ETag),
        .Monat = Feld(EMonat),
        .Stunde = Feld(EStunden),
        .Minute = Feld(EMinuten),
        .Jahr = static_cast<uint16_t>(MitteleuropaeischeZeit(Uhr()).Jahr),
        .Sommerzeit = CSommerzeit->isChecked(),
    };
    BildZeichnen(Karte, Kartenbild, Auftrag, KlassischeGeometrie(Moment),
                 GezeichneteKueste(Kueste, KuestenAnzahl));
    BildZeigen();
}

// The parts Teil of the paint box from the frame, whose device pixels go one
// to one onto the screen's: each source rectangle is the device pixel ratio
// times the size of its target. The image shares the frame's pixels; giving
// it a device pixel ratio of its own would copy them.
void TFUmbrix::BildMalen(QPainter& Maler, const QRegion& Teil) const {
    const QImage Bildansicht = AlsQImage(Kartenbild.Raster);
    const qreal Verhaeltnis = Paintbox1->devicePixelRatioF();
    for (const QRect& R : Teil) {
        const QRectF Quelle(R.x() * Verhaeltnis, R.y() * Verhaeltnis, R.width() * Verhaeltnis,
                            R.height() * Verhaeltnis);
        Maler.drawImage(QRectF(R), Bildansicht, Quelle);
    }
}

// Inside a paint of Paintbox1 the frame goes straight onto it; otherwise the
// paint box is repainted at once where the frame just composed changed.
void TFUmbrix::BildZeigen() {
    if (Malereignis != nullptr) {
        BildMalen(*Malereignis, Paintbox1->rect());
        return;
    }
    NurZeigen = true;
    if (GanzZeigen) {
        Paintbox1->repaint();
    } else {
        Paintbox1->repaint(Geaendert());
    }
    GanzZeigen = false;
    NurZeigen = false;
}

// The changed parts of the frame in the paint box's own pixels.
QRegion TFUmbrix::Geaendert() const {
    const qreal Verhaeltnis = Paintbox1->devicePixelRatioF();
    const auto Unten = [Verhaeltnis](int32_t v) { return qFloor(v / Verhaeltnis); };
    const auto Oben = [Verhaeltnis](int32_t v) { return qCeil(v / Verhaeltnis); };
    QRegion Teil;
    for (const Bereich& R : Kartenbild.Geaendert) {
        Teil += QRect(QPoint(Unten(R.Links), Unten(R.Oben)),
                      QPoint(Oben(R.Rechts) - 1, Oben(R.Unten) - 1));
    }
    return Teil;
}

void TFUmbrix::PaintboxMalen(const QRegion& Teil) {
    QPainter Maler(Paintbox1);
    if (NurZeigen) {
        try {
            BildMalen(Maler, Teil);
            return;
        } catch (const std::bad_alloc&) {
            Melden(KeinSpeicher);
        }
    } else {
        Malereignis = &Maler;
        const bool Gezeichnet = Absichern(&TFUmbrix::BDarstellungClick);
        Malereignis = nullptr;
        if (Gezeichnet) {
            return;
        }
    }
    // Nothing of a failed frame is shown; the next frame is shown whole.
    Maler.fillRect(Paintbox1->rect(), palette().color(QPalette::Window));
    GanzZeigen = true;
}

void TFUmbrix::CGradNetzClick() {
    Karte.reset();
    BDarstellungClick();
}

void TFUmbrix::BAktuellClick() {
    UhrzeitEintragen();
    BDarstellungClick();
}

void TFUmbrix::Timer2Timer() {
    BAktuellClick();
}

void TFUmbrix::CAktuellClick() {
    TimerSchalten(Timer2, CAktuell->isChecked());
}

void TFUmbrix::BSimulationClick() {
    if (Timer1->isActive()) {
        SimulationAnhalten();
        return;
    }
    TimerSchalten(Timer1, true);
    CAktuell->setChecked(false);
    BSimulation->setText(StoppText);
}

// What "Stopp" does; the wall-clock refresh is left as it is.
void TFUmbrix::SimulationAnhalten() {
    TimerSchalten(Timer1, false);
    BSimulation->setText(SimulationText);
}

// A step that fails stops the simulation before the error is reported:
// a running simulation would fail again at every tick and keep the user
// from ever reaching "Stopp" or the fields.
void TFUmbrix::Timer1Timer() {
    try {
        const int32_t Tag = Feld(ETag);
        const int32_t Monat = Feld(EMonat);
        const int32_t Stunde = Feld(EStunden);
        const int32_t Minute = Feld(EMinuten);
        const Feldstand Neu = SimulationsSchritt(Tag, Monat, Stunde, Minute,
                                                 RMinute->isChecked() ? Schrittweite::ZweiMinuten
                                                                      : Schrittweite::EinTag);
        Eintragen(EMinuten, Neu.Minute);
        Eintragen(EStunden, Neu.Stunde);
        Eintragen(ETag, Neu.Tag);
        Eintragen(EMonat, Neu.Monat);
        BDarstellungClick();
    } catch (...) {
        SimulationAnhalten();
        throw;
    }
}

} // namespace umbrix
