#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the reference table tests/data/ephemeride.csv: for each named moment
// the subsolar and sublunar points, the Moon's illuminated fraction and
// whether it waxes, as astronomy-engine computes them.
//
// Usage: node ephemeride.mjs [OUTPUT]
// Without OUTPUT the table goes to stdout.

import fs from 'node:fs';
import {
    AstroTime, Body, DeltaT_EspenakMeeus, EquatorFromVector, GeoVector, Illumination,
    MoonPhase, RotateVector, Rotation_EQJ_EQD, SetDeltaTFunction, SiderealTime,
} from 'astronomy-engine';

const SECONDS_PER_DAY = 86400;
const MS_PER_SECOND = 1000;
const DEGREES_PER_HOUR = 15;
// TT - TAI, seconds.
const TT_MINUS_TAI = 32.184;
// Printed decimals: 1e-7 degrees is 0.00036 arcseconds.
const DECIMALS = 7;
// astronomy-engine counts days of UT from 2000-01-01T12:00Z.
const J2000_MS = Date.UTC(2000, 0, 1, 12);

// TAI - UTC in seconds from 1960 to 1972, when UTC drifted against TAI: the
// offset at MJD (UTC) is a + (MJD - m) * rate. 1960 is the first entry of
// the SOFA/ERFA leap-second table; the IERS file tai-utc.dat starts in 1961.
const MJD_OF_UNIX_EPOCH = 40587;
function driftingOffset(a, m, rate) {
    return (date) => a + (date.getTime() / MS_PER_SECOND / SECONDS_PER_DAY + MJD_OF_UNIX_EPOCH - m) * rate;
}

// The moments: name, UTC as written (seconds 60 in the leap second), DUT1 =
// UT1 - UTC in seconds, and TAI - UTC in seconds from IERS Bulletin C (a
// function for the drifting years). Years past the last leap second keep its
// offset, 37 s. Before 1960 (taiUtc null) the time is UT, and TT - UT comes
// from astronomy-engine's own Espenak-Meeus Delta T.
const MOMENTS = [
    ['first_day_1900', '1900-01-01T00:00:00Z', 0, null],
    ['summer_1900', '1900-06-21T12:00:00Z', 0, null],
    ['autumn_1925', '1925-09-23T06:30:00Z', 0, null],
    ['spring_1941', '1941-03-21T18:00:00Z', 0.3, null],
    ['new_year_1950', '1950-01-01T00:00:00Z', 0, null],
    ['summer_1955', '1955-06-22T03:15:00Z', -0.4, null],
    ['last_minute_before_utc', '1959-12-31T23:59:00Z', 0, null],
    ['first_utc_minute', '1960-01-01T00:00:00Z', 0, driftingOffset(1.4178180, 37300, 0.001296)],
    ['summer_1960', '1960-06-21T12:00:00Z', 0, driftingOffset(1.4178180, 37300, 0.001296)],
    ['drift_1970', '1970-07-01T12:00:00Z', 0, driftingOffset(4.2131700, 39126, 0.002592)],
    ['first_leap_table_1972', '1972-01-01T00:00:00Z', 0, 10],
    ['winter_1985', '1985-12-22T09:00:00Z', 0, 23],
    ['new_year_1990', '1990-01-01T00:00:00Z', 0, 25],
    ['march_equinox_1990', '1990-03-20T21:19:00Z', 0, 25],
    ['june_solstice_1991', '1991-06-21T21:19:00Z', 0, 26],
    ['afternoon_1994', '1994-08-17T15:45:30Z', 0, 29],
    ['december_solstice_1996', '1996-12-21T20:06:00Z', 0, 30],
    ['night_1999', '1999-11-03T02:10:00Z', 0, 32],
    ['j2000', '2000-01-01T12:00:00Z', 0.355, 32],
    ['september_equinox_2001', '2001-09-22T23:04:00Z', 0, 32],
    ['morning_2003', '2003-05-09T07:20:00Z', 0, 32],
    ['june_solstice_2005', '2005-06-21T06:46:00Z', 0, 32],
    ['evening_2008', '2008-10-30T19:00:00Z', 0, 33],
    ['march_equinox_2010', '2010-03-20T17:32:00Z', 0, 34],
    ['noon_2012', '2012-07-15T12:00:00Z', 0, 35],
    ['september_equinox_2014', '2014-09-23T02:29:00Z', 0, 35],
    ['before_leap_second', '2016-12-31T23:59:59Z', -0.6, 36],
    ['leap_second', '2016-12-31T23:59:60Z', -0.6, 36],
    ['within_leap_second', '2016-12-31T23:59:60.5Z', -0.6, 36],
    ['after_leap_second', '2017-01-01T00:00:00Z', 0.4, 37],
    ['december_solstice_2017', '2017-12-21T16:28:00Z', 0, 37],
    ['midnight_2019', '2019-04-10T00:00:00Z', 0, 37],
    ['june_solstice_2020', '2020-06-20T21:44:00Z', 0, 37],
    ['morning_2022', '2022-02-14T05:55:12.25Z', -0.1, 37],
    ['march_equinox_2024', '2024-03-20T03:06:00Z', 0, 37],
    ['summer_2026', '2026-06-21T10:00:00Z', 0, 37],
    ['september_equinox_2027', '2027-09-23T06:01:00Z', 0, 37],
    ['afternoon_2029', '2029-01-27T14:33:00Z', 0, 37],
    ['december_solstice_2031', '2031-12-22T03:55:00Z', 0, 37],
    ['night_2033', '2033-10-05T23:00:00Z', 0, 37],
    ['june_solstice_2035', '2035-06-21T16:33:00Z', 0, 37],
    ['new_year_2050', '2050-01-01T00:00:00Z', 0, 37],
    ['autumn_2075', '2075-10-12T08:00:00Z', 0, 37],
    ['first_day_2100', '2100-01-01T00:00:00Z', 0, 37],
    ['last_minute_2100', '2100-12-31T23:59:00Z', 0, 37],
];

const MOMENT = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2}(?:\.\d+)?)Z$/;

// The UTC moment as milliseconds since 1970 with a plain 86400-second day:
// second 60 runs on into the next day's first second, as UT1 = UTC + DUT1
// counts it.
function utcMilliseconds(text) {
    const m = MOMENT.exec(text);
    if (!m) {
        throw new Error(`bad moment ${text}`);
    }
    const [y, mo, d, h, mi] = m.slice(1, 6).map(Number);
    return Date.UTC(y, mo - 1, d, h, mi) + Number(m[6]) * MS_PER_SECOND;
}

function fixed(value) {
    const text = value.toFixed(DECIMALS);
    return Number(text) === 0 ? (0).toFixed(DECIMALS) : text;
}

// -180 <= longitude < 180.
function fold(degrees) {
    const x = (((degrees + 180) % 360) + 360) % 360;
    return x - 180;
}

// The point under the body: latitude = declination, longitude = right
// ascension - Greenwich apparent sidereal time, both of date.
function pointUnder(body, time) {
    const j2000 = GeoVector(body, time, true);
    const ofDate = EquatorFromVector(RotateVector(Rotation_EQJ_EQD(time), j2000));
    const gast = SiderealTime(time);
    return [fold(DEGREES_PER_HOUR * (ofDate.ra - gast)), ofDate.dec];
}

export function table() {
    const lines = [
        '# Reference positions from astronomy-engine 2.1.19, written by tools/ephemeride/ephemeride.mjs.',
        '# name,utc,dut1_s,sun_lon_deg,sun_lat_deg,moon_lon_deg,moon_lat_deg,illuminated,waxing',
    ];
    for (const [name, utc, dut1, taiUtc] of MOMENTS) {
        const ms = utcMilliseconds(utc);
        const ut1 = new Date(ms + dut1 * MS_PER_SECOND);
        if (taiUtc === null) {
            SetDeltaTFunction(DeltaT_EspenakMeeus);
        } else {
            const offset = typeof taiUtc === 'function' ? taiUtc(new Date(ms)) : taiUtc;
            // TT - UT1 = (TAI - UTC) + (TT - TAI) - (UT1 - UTC).
            const deltaT = offset + TT_MINUS_TAI - dut1;
            SetDeltaTFunction(() => deltaT);
        }
        const time = new AstroTime((ut1.getTime() - J2000_MS) / MS_PER_SECOND / SECONDS_PER_DAY);
        const [sunLon, sunLat] = pointUnder(Body.Sun, time);
        const [moonLon, moonLat] = pointUnder(Body.Moon, time);
        const fraction = Illumination(Body.Moon, time).phase_fraction;
        const phase = MoonPhase(time);
        const waxing = phase > 0 && phase < 180 ? 1 : 0;
        lines.push([name, utc, dut1, fixed(sunLon), fixed(sunLat), fixed(moonLon), fixed(moonLat),
                    fixed(fraction), waxing].join(','));
    }
    SetDeltaTFunction(DeltaT_EspenakMeeus);
    return lines.join('\n') + '\n';
}

const text = table();
if (process.argv.length > 2) {
    fs.writeFileSync(process.argv[2], text);
} else {
    process.stdout.write(text);
}
