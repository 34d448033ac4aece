#pragma once
// The device list as text for the clipboard: a line of headings, then one line per row, the
// eight columns separated by tabs, lines ended by "\n". The rows are the selected ones in list
// order, or every row when none is selected.
#include <QModelIndexList>
#include <QString>

class CDeviceList;

class CListCopier {
public:
    static QString Text(const CDeviceList& list, const QModelIndexList& selectedRows);
};
