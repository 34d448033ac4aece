#pragma once
// Command values of the main window: the About entry of the window menu and the context-menu
// commands. The window compares whole values (see CMainDlg::OnCommand).

inline constexpr int CMD_ABOUT = 0x10;
inline constexpr int CMD_SEARCH_ADDRESSES = 0x30;  // "Search Addresses..." in the window menu
inline constexpr int CMD_RESCAN = 100000;
inline constexpr int CMD_CONFIGURE = 100001;
inline constexpr int CMD_SHOW_IN_BROWSER = 100002;
inline constexpr int CMD_UPDATE_FIRMWARE = 100003;
// Beyond the described window: the list to the clipboard.
inline constexpr int CMD_COPY = 100010;
// The transfer commands in the context menu, when the user has the transfer buttons shown.
inline constexpr int CMD_CONFIG_DOWNLOAD = 100011;
inline constexpr int CMD_CONFIG_UPLOAD = 100012;
// The list to a CSV or JSON file.
inline constexpr int CMD_EXPORT_LIST = 100013;
// Shows the filter field below the list.
inline constexpr int CMD_FILTER = 100014;
// "Assign Addresses...": consecutive addresses for the devices ticked in a checklist.
inline constexpr int CMD_ASSIGN_ADDRESSES = 100020;

// Control IDs of template 102.
inline constexpr int IDC_EXIT = 2;
inline constexpr int IDC_RESCAN = 1000;
inline constexpr int IDC_DEVICE_LIST = 1002;
inline constexpr int IDC_CONFIGURE = 1021;
inline constexpr int IDC_SHOW = 1022;
inline constexpr int IDC_FIRMWARE = 1023;
inline constexpr int IDC_CFG_DOWNLOAD = 1025;
inline constexpr int IDC_CFG_UPLOAD = 1026;

// String-table entries.
inline constexpr int IDS_ABOUT_ENTRY = 101;
inline constexpr int IDS_SOCKET_STARTUP_FAILED = 103;

// Resources by number: dialog templates, the icon and the banner.
inline constexpr int IDD_ABOUT = 100;
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDD_CONFIGURE = 129;
inline constexpr int IDD_TRANSFER = 131;
inline constexpr int IDI_MAIN = 128;
inline constexpr int IDB_BANNER = 136;
