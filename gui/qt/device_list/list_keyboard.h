#pragma once
// The main window's keys beyond the dialog's own: F5 rescans; Enter in the list with exactly one
// row selected does what a double-click does, any other Enter goes on to the dialog (which ends
// it); Ctrl+C in the list copies the list. Each key runs a call that the window hands in.
#include <QObject>
#include <functional>

class QTableView;
class QWidget;

class CListKeyboard : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // `window` owns this object; `list` is its device list.
    CListKeyboard(QWidget* window, QTableView* list, Action rescan, Action activateRow,
                  Action copy);
    ~CListKeyboard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* m_pList;
    Action m_rescan;
    Action m_activateRow;
    Action m_copy;
};
