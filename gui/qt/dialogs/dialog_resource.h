#pragma once
// The data of a numbered dialog resource, read from res/dialogs/dialog_<id>.json: caption, size
// and control positions in dialog units, font, style words and the controls in template (= tab)
// order. CTemplateDialog builds the window from it.
// Dialog units become pixels from the font's average character size, as Windows does.
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

// One control of a template. `kind` is one of: pushbutton, static, groupbox, edit, listbox,
// listview, ipaddress, icon, bitmap. `id` is -1 for controls without an ID.
struct DialogControl {
    int id = -1;
    QString kind;
    QString text;
    QRect rect;        // dialog units
    int resource = 0;  // icon or bitmap number for kinds icon and bitmap
    bool visible = true;
    bool enabled = true;
    bool tabStop = false;
    bool isDefault = false;  // the default push button
    bool group = false;
    QStringList style;  // further style words, e.g. "border", "multiselect", "noselection"
};

class CDialogResource {
public:
    // Loads template `id` from the resources; IsValid() is false when it is missing or broken.
    static CDialogResource Load(int id);
    // Parses a template from JSON text (used by Load and by tests).
    static CDialogResource Parse(const QByteArray& json);

    bool IsValid() const { return m_bValid; }
    int Id() const { return m_id; }
    QString Caption() const { return m_caption; }
    QSize Size() const { return m_size; }  // dialog units
    QFont Font() const;
    bool HasStyle(const QString& word) const { return m_style.contains(word); }
    const std::vector<DialogControl>& Controls() const { return m_controls; }
    const DialogControl* Control(int id) const;

    // The dialog base units of a font: average character width and character height.
    static QSize BaseUnits(const QFont& font);
    // Dialog units to pixels with the given base units (x * cx / 4, y * cy / 8, rounded).
    static QRect ToPixels(const QRect& dlu, const QSize& baseUnits);
    static QSize ToPixels(const QSize& dlu, const QSize& baseUnits);

private:
    bool m_bValid = false;
    int m_id = 0;
    QString m_caption;
    QSize m_size;
    QString m_fontName;
    int m_fontPoints = 8;
    QStringList m_style;
    std::vector<DialogControl> m_controls;
};
