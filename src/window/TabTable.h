// The tab table: per page of PageControl1, what a click on the device list does while the page is
// shown, and the DmxTimer's interval and tick while it is. The operations of each page register
// their own row when the window is built; the frame looks rows up by the page shown, never by its
// caption.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

namespace lumivex {

struct Form;

// The pages in their fixed order; the page widgets are named TabSheet1 .. TabSheet10 in it.
enum class Tab { Config, Dimmer, Relays, Lock, Special, Patch, DmxTx, DmxRx, Sensors, Info };
inline constexpr std::size_t kTabCount = 10;

struct TabRow {
    // The page's part of ListBox1Click; none: the click only empties Edit67.
    std::function<void(Form&)> listClick;
    // DmxTimer while the page is shown: started at `dmxIntervalMs` with this tick when the page is
    // opened. None: opening the page stops the timer and leaves its interval.
    std::function<void(Form&)> dmxTick;
    int dmxIntervalMs = 0;
    // Runs when the page is opened, after DmxTimer was set (DMX-Rx: the widget's receive mode).
    std::function<void(Form&)> opened;
    // Shows the window's state on the page again; the read-all runs the DMX-Tx page's (the fader
    // bank's slot labels and levels) between its reads.
    std::function<void(Form&)> refresh;
};

class TabTable {
  public:
    TabRow& operator[](Tab tab) { return rows_[std::size_t(tab)]; }
    const TabRow& operator[](Tab tab) const { return rows_[std::size_t(tab)]; }

  private:
    std::array<TabRow, kTabCount> rows_;
};

// The page PageControl1 shows.
Tab CurrentTab(Form& f);
// Shows `tab` as the user would (its page change runs).
void ShowTab(Form& f, Tab tab);
// Wires the page change and DmxTimer's tick to the table; called once when the window is built.
void ConnectTabs(Form& f);

} // namespace lumivex
