#pragma once
// The main window's screen rectangle (frame included) kept as the text values "Left", "Top",
// "Right" and "Bottom" under QSettings("Quorvelin", "Kndrl"). Load gives a rectangle only when
// all four values are there; Store writes each edge only when it is above 0.
#include <QRect>
#include <QString>
#include <optional>

class CWindowPlacement {
public:
    // Reads "Left", "Right", "Top", "Bottom", stopping at the first missing value. The
    // rectangle runs from (Left, Top) to (Right, Bottom), right and bottom exclusive.
    static std::optional<QRect> Load();
    // Writes "Right", "Left", "Top", "Bottom" of `frame`, each only when above 0.
    static void Store(const QRect& frame);
    // A stored rectangle is used only when it has a positive size and meets some screen;
    // otherwise the window would open where nobody can reach it.
    static bool IsReachable(const QRect& frame);
    // The number at the start of a stored text: white space, an optional sign, digits.
    static int ParseEdge(const QString& text);
};
