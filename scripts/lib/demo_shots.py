"""scripts/demo's driver: the app against the demo venue, on the current display or, with --shots, clicked
through under a virtual screen with a picture of each tab and of the main detail screens."""

import argparse
import os
import sys
import time

import venue as demo


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--shots")
    parser.add_argument("--size", default="480x800")
    parser.add_argument("--lang")
    arguments = parser.parse_args()
    size = tuple(int(n) for n in arguments.size.split("x"))
    programs = demo.programs(arguments.build)
    # Pictures show the venue as it stands: its own changes would make one set differ from the next.
    the_venue = demo.Venue(*programs, arguments.folder, lang=arguments.lang, size=size)
    try:
        if not arguments.shots:
            print("demo: the app runs against \"Demo Venue\"; close its window (or press Ctrl+C) to end.")
            print("demo: commands for the venue: quiet, lively, add, close, drop")
            for line in sys.stdin:
                the_venue.send(line.strip())
            the_venue.process.wait()
            return 0
        the_venue.send("quiet")
        window = demo.Window(the_venue.app_pid)
        the_venue.wait_until_connected()
        take_pictures(window, arguments.shots, arguments.lang or "en", size)
        return 0
    finally:
        the_venue.stop()


def take_pictures(window, folder, lang, size):
    prefix = os.path.join(folder, "%s-%dx%d-" % (lang, size[0], size[1]))

    def shot(name, settle=2.5):
        time.sleep(settle)
        window.save(prefix + name + ".png")
        print("demo: " + prefix + name + ".png")

    # The first replies and the tab's first drawing.
    time.sleep(4)
    for index, name in enumerate(demo.TAB_NAMES):
        window.click_tab(index)
        shot("tab-%d-%s" % (index + 1, name))
    # The print history: the prints tab's middle segment.
    window.click_tab(3)
    time.sleep(1)
    window.click(window.width / 2, 132)
    shot("tab-4-prints-previous")
    # The main detail screens, each opened from its tab as staff would and left with Escape.
    for index, name, taps in demo.detail_taps(window):
        window.click_tab(index)
        for x, y in taps:
            time.sleep(1.5)
            window.click(x, y)
        shot(name)
        window.key("Escape")
        time.sleep(1)
    # The lists scrolled a little: their cards go under the link band, which stays in sight.
    for index, name in ((0, "pending-scrolled"), (2, "robots-scrolled")):
        window.click_tab(index)
        time.sleep(1.5)
        window.scroll(window.width / 2, window.height / 2, 2)
        shot(name)
        window.scroll(window.width / 2, window.height / 2, -6)
    # The dialogs and menus whose layout differs by the window's width, each opened as staff would.
    for index, name, taps, closing in demo.layout_taps(window):
        window.click_tab(index)
        for x, y in taps:
            time.sleep(1.5)
            window.click(x, y)
        shot(name)
        for x, y in closing:
            window.click(x, y)
            time.sleep(1)
        window.key("Escape")
        time.sleep(1)
    # The scanner opened from the settings and closed again: what it showed goes with it.
    window.click_tab(0)
    for x, y in demo.scanner_taps(window):
        time.sleep(1.5)
        window.click(x, y)
    shot("scanner")
    window.click(*demo.scanner_close(window))
    shot("scanner-closed", settle=0.5)
    window.key("Escape")
    time.sleep(1)


if __name__ == "__main__":
    sys.exit(main())
