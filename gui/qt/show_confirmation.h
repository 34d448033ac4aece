#pragma once
// The question Show asks before it opens the page of a device marked in the list (outside its
// interface's subnet, or sharing its address). A Yes/No box titled with the application's name;
// tests put an answerer in its place.
#include <QString>
#include <functional>

class QWidget;

class CShowConfirmation {
public:
    using Answerer = std::function<bool(const QString& question)>;

    // Installs `answerer` (empty: the box again) and returns the previous one.
    static Answerer SetAnswerer(Answerer answerer);
    // True when the page is to open.
    static bool Ask(QWidget* parent, const QString& warning);
};
