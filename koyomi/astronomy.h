#pragma once

// The sun and the moon as the old calendar needs them, after the algorithms of J. Meeus,
// "Astronomical Algorithms" (2nd ed.): the true new moons (chapter 49) and the sun's
// apparent longitude from the truncated VSOP87 series of the Earth (chapters 25 and 32,
// appendix III), both to a few seconds of time over 1800-2200.
//
// Times are Julian Ephemeris Days (JDE, Terrestrial Time) unless a name says otherwise.
namespace diary::koyomi {

// The JDE of the true new moon of lunation `k`; k = 0 is the new moon of 6 January 2000.
double newMoonJde(int k);
// The lunation whose new moon is the last one at or before the moment `jde`.
int lunationAtOrBefore(double jde);

// The sun's apparent geocentric longitude at `jde`, in degrees from 0 to below 360, on the
// true ecliptic and equinox of the date (aberration and nutation included).
double sunApparentLongitude(double jde);
// The JDE at which the sun's apparent longitude is `degrees`, the one nearest to `nearJde`
// (which must be within a few weeks of it).
double sunLongitudeJde(double degrees, double nearJde);

// TT - UT in seconds for a decimal year, after the polynomials of Espenak and Meeus
// (a few seconds off past the present, which moves a new moon as little).
double deltaTSeconds(double year);

// The day of the moment `jde` in Japan Standard Time (UT + 9 h), as days since
// 1970-01-01.
int jstDayOf(double jde);
// The JDE of 00:00 JST of the day `days` (days since 1970-01-01).
double jdeOfJstMidnight(int days);

}  // namespace diary::koyomi
