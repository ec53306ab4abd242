// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bild.h"
#include "map/bitmap.h"
#include "render/optionen.h"
#include "sky/himmelswert.h"

#include <chrono>
#include <string>

// The renderer's steps from a request to its bytes, for any front end: the
// command line, and later a server or a kiosk view. Each step can be called
// on its own; Rendern runs them all in the order that leaves the output
// untouched by any failure.
namespace umbrix {

// The clock's reading that stands for "now" in one request: read once, so
// every step of the request sees the same moment.
using Uhrzeit = std::chrono::system_clock::time_point;

// The sky of the moment A names, by A's model, with the Moon when A asks:
// - classic: the fields of --time in Central European standard time with the
//   summer-time correction off ("now": Jetzt's minute), or the fields and
//   year given, Jetzt in Central European time filling in those that are not;
// - precise: --time to its fraction of a second, "now" as Jetzt to the
//   millisecond, or the moment the classic model computes for the fields, a
//   whole minute in UTC+1 (UTC+2 with summer time).
// Throws Aufruffehler for a moment outside the precise model's years.
Himmelswert HimmelBestimmen(const Renderauftrag& A, Uhrzeit Jetzt);

// The GeoJSON text of A for the sky H: the classic night region, or the
// precise model's regions (the twilights and the Moon when asked). Throws
// Fehler where the model fails.
std::string GeoJsonErstellen(const Renderauftrag& A, const Himmelswert& H);

// The frame of A for the sky H, drawn into Frame: the map, with the
// coastlines of A.Bild.Kuestendatei or, without it, of the first of
// Kuestenorte(); or for Stil::Foto the photographs blended, with those
// coastlines only when asked for. Throws Fehler naming the coastline file, its
// line and the reason, the photograph at fault, or the frame's size when
// memory runs out.
const Bitmap& FrameZeichnen(Bild& Frame, const Renderauftrag& A, const Himmelswert& H);

// The whole request: the sky of Jetzt, then the GeoJSON or the frame, and
// only then the output, opened, written and made final. A failure before
// that leaves the output as it was. Throws Aufruffehler or Fehler, whose text
// names the file at fault.
void Rendern(const Renderauftrag& A, Uhrzeit Jetzt);

} // namespace umbrix
