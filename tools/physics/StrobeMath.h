#pragma once
// The arithmetic of calibration and strobe analysis, apart from the picture: reading a
// length or a flash interval as typed, showing three significant digits, and the
// intervals, speeds and the acceleration by successive differences of marked points.

#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace strobe {

// A typed quantity in SI units (metres or seconds), or why it was refused.
struct Quantity {
    double Si = 0;
    QString Unit;   // the unit as the program writes it ("cm", "ms")
    QString Error;  // the message to show; empty when the text was taken
    bool Ok() const { return Error.isEmpty(); }
};

// "10 cm", "0.5 m", "25 mm", "10" (then in lastUnit); Chinese unit names as well.
Quantity ParseLength(const QString& text, const QString& lastUnit);
// "0.1 s", "100 ms", "0.1" (seconds).
Quantity ParseInterval(const QString& text);
// Metres in one of the length units ParseLength knows; 0 for any other.
double UnitMetres(const QString& unit);

// n as subscript digits ("₁₂").
QString Subscript(int n);

// v with three significant digits ("12.4", "0.500", "1230").
QString Significant(double v, int digits = 3);

// A reference line of Pixels picture pixels is Metres long; lengths are shown in Unit.
struct Calibration {
    double Pixels = 0;
    double Metres = 0;
    QString Unit = QStringLiteral("cm");
    double MetresPerPixel() const { return Metres / Pixels; }
    // "12.4 cm" for a length of pixels picture pixels.
    QString Length(double pixels) const;
};

// The intervals between consecutive points and what follows from them. Lengths are in
// metres when calibrated, else in pixels.
struct Analysis {
    std::vector<double> Intervals;  // Δx₁ … Δxₙ
    std::vector<double> Speeds;     // Δxᵢ / T
    bool HasAcceleration = false;   // four intervals or more
    bool DroppedFirst = false;      // an odd count: Δx₁ left out of the differences
    double Acceleration = 0;
};
Analysis Analyse(const std::vector<QPointF>& points, double interval, const std::optional<Calibration>& calibration);

// The lines the tool writes beside the points.
QStringList ResultLines(const Analysis& a, const Quantity& interval, const std::optional<Calibration>& calibration);

}  // namespace strobe
