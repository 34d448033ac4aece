#pragma once
// The device list as text for the clipboard: a line of headings, then one line per row, the
// eight columns separated by tabs, lines ended by "\n". The rows are the selected ones in list
// order, or every row when none is selected; `shown` is the model the view shows (the list or a
// filter over it), so the numbers are the shown ones.
#include <QModelIndexList>
#include <QString>

class QAbstractItemModel;

class CListCopier {
public:
    static QString Text(const QAbstractItemModel& shown, const QModelIndexList& selectedRows);
};
