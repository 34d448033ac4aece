#pragma once
// The filter field below the device list, hidden until asked for (Ctrl+F or its menu entry).
// Typing narrows the list to the rows that contain the text (CShownDeviceRows); beside the field
// the count reads "n of m devices". Escape in the field clears and hides it and gives the list
// the focus; Enter in the field moves the focus to the list. Keys outside the field are the
// window's as before.
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QTableView;
class CShownDeviceRows;

class CFilterBar : public QWidget {
    Q_OBJECT
public:
    // A hidden child of `window`; `shown` feeds `list` (neither owned). `layout` runs whenever
    // the bar is shown or hidden, so the window can make room for it.
    CFilterBar(QWidget* window, QTableView* list, CShownDeviceRows* shown,
               std::function<void()> layout);
    ~CFilterBar() override;

    // The entry for the window's menu, with Ctrl+F, which works anywhere in the window.
    QAction* Entry() const { return m_pEntry; }
    // Shows the field (keeping its text) with the focus in it.
    void Open();
    // Clears the text, hides the field and gives the list the focus.
    void Close();
    QLineEdit* Field() const { return m_pField; }
    // "n of m devices".
    QString CountText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateCount();

    QTableView* m_pList;
    CShownDeviceRows* m_pShown;
    std::function<void()> m_layout;
    QLineEdit* m_pField;
    QLabel* m_pCount;
    QAction* m_pEntry;
};
