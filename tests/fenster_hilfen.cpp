// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fenster_hilfen.h"

#include "app/qtbild.h"
#include "map/bild.h"
#include "map/karte.h"
#include "notation/feldwert.h"
#include "sky/mez.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <optional>

using namespace umbrix;

char* toString(const Felder& W) {
    // The four fields joined by spaces, such as "5 3 12 30", handed over as QTest's own string.
    return QTest::toString(W.Tag + ' ' + W.Monat + ' ' + W.Stunden + ' ' + W.Minuten);
}

Felder FelderLesen(const TFUmbrix& F) {
    // In the member order of Felder: day, month, hours, minutes.
    return {F.ETag->text(), F.EMonat->text(), F.EStunden->text(), F.EMinuten->text()};
}

void FelderSetzen(TFUmbrix& F, const Felder& W) {
    F.ETag->setText(W.Tag);
    F.EMonat->setText(W.Monat);
    F.EStunden->setText(W.Stunden);
    F.EMinuten->setText(W.Minuten);
}

QList<QMessageBox*> OffeneBerichte() {
    QList<QMessageBox*> Offen;
    // Only visible boxes count, so boxes already closed but not yet deleted are left out.
    for (QWidget* W : QApplication::topLevelWidgets()) {
        auto* Box = qobject_cast<QMessageBox*>(W);
        if (Box != nullptr && Box->isVisible()) {
            Offen << Box;
        }
    }
    return Offen;
}

void BerichteSchliessen() {
    for (QMessageBox* Box : OffeneBerichte()) {
        Box->accept();
    }
    // Delivers pending deferred deletions, so any box scheduled for deletion is gone before the
    // next query of the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QImage Angezeigt(const TFUmbrix& F) {
    // The paint area's origin in window coordinates, which grabWindow expects.
    const QPoint Ort = F.Paintbox1->mapTo(&F, QPoint(0, 0));
    QImage Bild =
        F.screen()
            ->grabWindow(F.winId(), Ort.x(), Ort.y(), F.Paintbox1->width(), F.Paintbox1->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    // Compared pixel for pixel with a frame in device pixels.
    Bild.setDevicePixelRatio(1);
    return Bild;
}

QImage Erwartet(const TFUmbrix& F, bool GradNetz, std::optional<uint16_t> Jahr) {
    // Sizes are rounded up in device pixels: a ratio of 1.5 on 101 logical pixels gives 152.
    const qreal Verhaeltnis = F.Paintbox1->devicePixelRatioF();
    const Bildauftrag Auftrag{
        .Breite = static_cast<int32_t>(std::ceil(F.Paintbox1->width() * Verhaeltnis)),
        .Hoehe = static_cast<int32_t>(std::ceil(F.Paintbox1->height() * Verhaeltnis)),
        .Skala = Verhaeltnis,
        .GradNetz = GradNetz,
        .SonnenOrt = F.CSonnenOrt->isChecked(),
    };
    const Feldmoment Moment{
        FeldWert(F.ETag->text().toStdString()),
        FeldWert(F.EMonat->text().toStdString()),
        FeldWert(F.EStunden->text().toStdString()),
        FeldWert(F.EMinuten->text().toStdString()),
        Jahr.value_or(static_cast<uint16_t>(MitteleuropaeischeZeit(F.Uhr()).Jahr)),
        F.CSommerzeit->isChecked(),
    };
    // An empty map and a fresh frame, so the expected picture shares nothing with what the window
    // has drawn.
    std::optional<Basiskarte> Karte;
    Bild Frame;
    return AlsQImage(BildZeichnen(Karte, Frame, Auftrag, KlassischeGeometrie(Moment),
                                  GezeichneteKueste(F.Kueste, F.KuestenAnzahl)))
        .convertToFormat(QImage::Format_RGB32)
        .copy();
}
