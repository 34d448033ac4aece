/*
 * Turns a dialog template in JSON into plain values and converts its font-relative units into
 * pixels. Load fetches the bytes and Parse reads them; absent or mistyped fields fall back to
 * defaults, and only text that is not a JSON object leaves the result invalid. For the geometry, a
 * caller takes Font, measures it with BaseUnits and passes the result to ToPixels.
 */
#include "gui/qt/dialogs/dialog_resource.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "gui/qt/dialogs/resources.h"

namespace {

QRect ReadRect(const QJsonValue& value) {
    const QJsonArray a = value.toArray();
    // Anything but exactly four entries (x, y, width, height) gives a null rectangle.
    if (a.size() != 4) return {};
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

QStringList ReadWords(const QJsonValue& value) {
    QStringList words;
    for (const QJsonValue& w : value.toArray()) words << w.toString();
    return words;
}

// Windows' MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    // The product is formed in 64 bits so that two large ints cannot overflow before the division.
    const long long product = static_cast<long long>(a) * b;
    // Half the divisor is added away from zero before the truncating division: 5 * 6 / 4 is 7.5,
    // computed as (30 + 2) / 4 = 8, and -5 gives -8.
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

CDialogResource CDialogResource::Load(int id) { return Parse(CResources::DialogTemplate(id)); }

CDialogResource CDialogResource::Parse(const QByteArray& json) {
    CDialogResource t;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // The early return hands back the default object, whose valid flag is still false.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return t;
    const QJsonObject root = doc.object();
    t.m_id = root.value("id").toInt();
    t.m_caption = root.value("caption").toString();
    const QJsonArray size = root.value("size").toArray();
    // A missing size reads as 0 by 0, since at() past the end of a QJsonArray yields an undefined
    // value.
    t.m_size = QSize(size.at(0).toInt(), size.at(1).toInt());
    const QJsonObject font = root.value("font").toObject();
    t.m_fontName = font.value("name").toString();
    t.m_fontPoints = font.value("points").toInt(8);
    t.m_style = ReadWords(root.value("style"));
    for (const QJsonValue& v : root.value("controls").toArray()) {
        const QJsonObject o = v.toObject();
        DialogControl c;
        c.id = o.value("id").toInt(-1);
        c.kind = o.value("kind").toString();
        c.text = o.value("text").toString();
        c.rect = ReadRect(o.value("rect"));
        c.resource = o.value("resource").toInt();
        c.visible = o.value("visible").toBool(true);
        c.enabled = o.value("enabled").toBool(true);
        c.tabStop = o.value("tabstop").toBool(false);
        c.isDefault = o.value("default").toBool(false);
        c.group = o.value("group").toBool(false);
        c.style = ReadWords(o.value("style"));
        // Template order is kept, as it is also the tab order.
        t.m_controls.push_back(c);
    }
    t.m_bValid = true;
    return t;
}

QFont CDialogResource::Font() const {
    QFont font(m_fontName);
    font.setPointSize(m_fontPoints);
    return font;
}

// Returns the first match, so -1 finds just the first control without an ID. The pointer goes into
// m_controls and is valid only while this object lives unchanged.
const DialogControl* CDialogResource::Control(int id) const {
    for (const DialogControl& c : m_controls)
        if (c.id == id) return &c;
    return nullptr;
}

QSize CDialogResource::BaseUnits(const QFont& font) {
    // Windows averages the 52 letters and rounds: (width / 26 + 1) / 2.
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Letters 338 pixels wide in all average 6.5 and give (13 + 1) / 2 = 7; 312 pixels give (12 +
    // 1) / 2 = 6.
    return QSize((letters / 26 + 1) / 2, fm.height());
}

QRect CDialogResource::ToPixels(const QRect& dlu, const QSize& base) {
    // Position and size are rounded separately, so edges can shift by a pixel: with a base width
    // of 6, x 1 and width 1 both become 2, ending at 4, while 2 units alone convert to 3.
    return QRect(MulDiv(dlu.x(), base.width(), 4), MulDiv(dlu.y(), base.height(), 8),
                 MulDiv(dlu.width(), base.width(), 4), MulDiv(dlu.height(), base.height(), 8));
}

QSize CDialogResource::ToPixels(const QSize& dlu, const QSize& base) {
    return QSize(MulDiv(dlu.width(), base.width(), 4), MulDiv(dlu.height(), base.height(), 8));
}
