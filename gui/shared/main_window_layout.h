#pragma once
// Where the main window's list and buttons stand for a client area of a given size, in pixels:
// the list fills the left part below the banner, the buttons stand in a column at the right,
// Cfg Download at the bottom. The window's frame keeps at least kMinWidth by kMinHeight.
struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct MainWindowLayout {
    LayoutRect list;
    LayoutRect rescan;
    LayoutRect configure;
    LayoutRect show;
    LayoutRect exit;
    LayoutRect cfgUpload;
    LayoutRect firmware;
    LayoutRect cfgDownload;
};

class CMainWindowLayout {
public:
    static constexpr int kMinWidth = 400;  // the frame, not the client area
    static constexpr int kMinHeight = 350;
    static constexpr int kStatusLineHeight = 20;

    static MainWindowLayout For(int width, int height);
};
