#!/usr/bin/env python3
"""The web build's saves in headless Chromium when tabs share them or the browser's storage fails.

storage_test.py CASE PAGE_FOLDER PICTURE_CHECK OUT_FOLDER

  tabs        two tabs: the second says on screen that it does not save and never
              writes, even when brought to the front and hidden again; then the
              same with Web Locks taken away (a browser without them), where the
              generation stored in IndexedDB keeps the older tab from writing; a
              fresh tab finds every saved value each time
  no-storage  a browser without IndexedDB: the game starts, says its progress
              cannot be saved, and plays into level 1 from memory
  blocked     IndexedDB refused by the browser's settings (cookies and site data
              blocked): the same
  cleared     the site's data cleared while the game runs: the next save opens the
              database again and a reload finds it; then a start that cannot open the
              database plays on and writes nothing over what is stored

Exits 77 (skipped) when Chromium or the page is missing.
"""
import base64
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import SKIP, Chromium, Page, chromium_for, failed, into_bus_level_1, say  # noqa: E402

WIDTH, HEIGHT = 960, 540
PREFS = "/data/busgame/prefs.json"
ACCEPTED = "PrivacyPolicy"
SAVE_NOTICE = "Progress cannot be saved: "
# A browser without Web Locks, from before the page's first script runs.
NO_LOCKS = "Object.defineProperty(Navigator.prototype, 'locks', {get: function () { return undefined; }});"
# The first opening of a database fails, as a busy or briefly broken storage's does.
OPEN_FAILS_ONCE = """(function () {
  var open = IDBFactory.prototype.open, failed = false;
  IDBFactory.prototype.open = function () {
    if (!failed) { failed = true; throw new DOMException("the storage was busy", "UnknownError"); }
    return open.apply(this, arguments);
  };
})();"""
NO_INDEXEDDB = "Object.defineProperty(window, 'indexedDB', {get: function () { return undefined; }});"


def saved(page):
    """The progress as this tab's game holds it (its in-memory data folder)."""
    text = page.tools.evaluate(f"FS.analyzePath('{PREFS}').exists && FS.readFile('{PREFS}', {{encoding: 'utf8'}})")
    return json.loads(text) if text else {}


def stored(page):
    """The prefs.json IndexedDB holds now, read by the page from the database itself."""
    return json.loads(stored_entry(page, PREFS).get("text", "{}"))


def notice(page):
    return page.tools.evaluate("Module.ccall('busgame_save_notice', 'string', [], [])")


def settled(page):
    page.wait_for("the page's storage to settle",
                  "Module.busgameStorage.loaded && !Module.busgameStorage.pending()", 30)


def open_game(page, url, what):
    started = page.load(url)
    page.wait_for(f"{what}: the menu", "Module.ccall('busgame_button', 'string', ['string'],"
                  " ['Privacy Consent/Accept']) || Module.ccall('busgame_button', 'string', ['string'],"
                  " ['Main Menu/Bus Route'])", 60)
    say(f"{what}: the menu is up ({started:.1f} s to start)")


def shows_notice(page, check, shot, reason, whole=True):
    """The save notice drawn as the game's own: its text (the reason, or with whole=False one that
    mentions it), and its dark red bar at the top of the picture."""
    text = page.wait_for(f"the notice '{SAVE_NOTICE}{reason}'", "Module.ccall('busgame_save_notice', 'string', [], [])",
                         20)
    if not (text == SAVE_NOTICE + reason if whole else text.startswith(SAVE_NOTICE) and reason in text):
        raise RuntimeError(f"the notice reads '{text}', not '{SAVE_NOTICE}{reason}'")
    time.sleep(0.5)
    page.screenshot(shot)
    band = shot.replace(".png", "-top.png")
    clip = {"x": 0, "y": 0, "width": page.width, "height": page.height * 0.12, "scale": 1}
    with open(band, "wb") as f:
        f.write(base64.b64decode(page.tools.send("Page.captureScreenshot", format="png", clip=clip)["data"]))
    # The bar is 85% opaque: whatever is under it moves it at most 15% of the way.
    if subprocess.call([check, band, "--tolerance", "40", "--min-pixels", "3000", "#8C140D"]) != 0:
        raise RuntimeError(f"{band} shows no notice bar")
    say(f"the notice shows: '{text}' ({shot})")
    return text


def play_level(page):
    """Into bus level 1 through the menus, and the level clock runs."""
    first, later = into_bus_level_1(page, 2.0)
    say(f"bus level 1 in play from memory: the clock showed {first}, then {later}")


def stored_entry(page, path):
    """IndexedDB's record of a file now: its modification time (ms) and, for the generation, its number."""
    page.tools.evaluate(f"""window.storedEntry = undefined;
        Module.busgameStorage.open(function (error, db) {{
          if (error) {{ window.storedEntry = {{error: String(error)}}; return; }}
          var r = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('{path}');
          r.onsuccess = function () {{
            window.storedEntry = r.result ? {{time: r.result.timestamp.getTime(),
                                              text: new TextDecoder().decode(r.result.contents)}} : {{missing: true}};
          }};
        }}); true""")
    entry = page.wait_for(f"IndexedDB's record of {path}", "window.storedEntry", 10)
    if "error" in entry:
        raise RuntimeError(f"IndexedDB cannot be read: {entry['error']}")
    return {} if entry.get("missing") else entry


def written_by(page):
    """What this tab last wrote of the progress: prefs.json's time and the generation in its memory."""
    return page.tools.evaluate(f"""({{time: FS.stat('{PREFS}').mtime.getTime(),
                                      text: new TextDecoder().decode(FS.readFile('/data/generation'))}})""")


def front(tools):
    tools.send("Page.bringToFront")
    Page(tools, WIDTH, HEIGHT).wait_for("the tab in front", "document.visibilityState === 'visible'", 10)


def two_tabs(browser, check, out, origin, locks):
    """Tab A opens first; tab B second, on what A had saved. A saves more; B is brought to the front,
    saves a change of its own and is hidden again (with Web Locks it writes nothing; without them it
    finds A's newer generation stored); a fresh tab then finds what A saved."""
    kind = "with Web Locks" if locks else "without Web Locks"
    url = f"{origin}/index.html"
    first = browser.first_tab() if locks else browser.new_tab()
    second = browser.new_tab()
    for tools in (first, second):
        if not locks:
            tools.send("Page.addScriptToEvaluateOnNewDocument", source=NO_LOCKS)
    a, b = Page(first, WIDTH, HEIGHT), Page(second, WIDTH, HEIGHT)
    front(first)
    open_game(a, url, f"tab A ({kind})")
    # The first start's saves (the menu's first-run values) in IndexedDB before tab B reads it.
    a.wait_for("tab A's first save", "!Module.busgameStorage.pending() && Module.busgameStorage.flushes > 0", 30)
    front(second)
    open_game(b, url, f"tab B ({kind})")
    settled(b)
    if locks:
        shows_notice(b, check, os.path.join(out, "web-second-tab.png"),
                     "another copy of the game is using '/data/busgame'")
        b.read_console()
        if not any("this copy does not save progress" in line for line in b.log):
            raise RuntimeError("tab B's log does not say it saves nothing")
        # Said on its console only: a copy that does not hold the saves writes no log among them.
        log = b.tools.evaluate("FS.analyzePath('/data/busgame/dev.log').exists ? "
                               "FS.readFile('/data/busgame/dev.log', {encoding: 'utf8'}) : ''")
        if "this copy does not save progress" in log:
            raise RuntimeError("tab B wrote its log among the saves")
    elif notice(b):
        raise RuntimeError(f"without Web Locks tab B starts with the notice '{notice(b)}'")

    # Tab A, in front, saves progress that tab B's copy does not hold.
    front(first)
    a.touch("Privacy Consent/Accept")
    a.wait_for("tab A's save to reach IndexedDB",
               "!Module.busgameStorage.pending() && Module.busgameStorage.flushes > 1", 30)
    mine = written_by(a)
    if ACCEPTED not in stored(a) or stored_entry(a, PREFS)["time"] != mine["time"]:
        raise RuntimeError(f"tab A's save did not reach IndexedDB: {stored(a)}")
    say(f"tab A accepted the consent and saved it, generation {mine['text']} ({kind})")

    front(second)
    if locks:
        # Tab B's own change, the consent accepted: kept in its memory, never written among the saves.
        stamp = "FS.stat('/data/busgame/prefs.json').mtime.getTime()"
        before = b.tools.evaluate(stamp)
        b.touch("Privacy Consent/Accept")
        settled(b)
        if b.tools.evaluate(stamp) != before:
            raise RuntimeError("tab B, which does not hold the saves, wrote prefs.json")
    else:
        # Tab B's own change: its save finds tab A's newer generation stored and writes nothing.
        b.touch("Privacy Consent/Accept")
        settled(b)
        if not b.tools.evaluate("Module.busgameStorage.stale"):
            raise RuntimeError("tab B's flush did not find the newer generation stored")
        shows_notice(b, check, os.path.join(out, "web-older-tab.png"), "another tab of the game saved newer progress")
    # Tab B goes to the back again; whatever its hide flush does, IndexedDB keeps tab A's save.
    front(first)
    b.wait_for("tab B hidden", "document.visibilityState === 'hidden'", 10)
    settled(b)
    b_flushes = b.tools.evaluate("Module.busgameStorage.flushes")
    after = stored_entry(a, PREFS)
    generation = stored_entry(a, "/data/generation").get("text")
    if after.get("time") != mine["time"] or generation != mine["text"]:
        raise RuntimeError(f"tab B wrote over tab A's save: prefs.json of {after.get('time')} (A's {mine['time']}),"
                           f" generation {generation} (A's {mine['text']})")
    say(f"tab B was shown and hidden again; IndexedDB still holds tab A's save, generation {generation}"
        f" (tab B ran {b_flushes} flushes)")
    if locks and b_flushes != 0:
        raise RuntimeError(f"tab B, which does not hold the saves, flushed {b_flushes} times")

    # A fresh tab, once the others are gone, finds every saved value.
    browser.close_tab(second)
    browser.close_tab(first)
    fresh = browser.new_tab()
    if not locks:
        fresh.send("Page.addScriptToEvaluateOnNewDocument", source=NO_LOCKS)
    c = Page(fresh, WIDTH, HEIGHT)
    front(fresh)
    open_game(c, url, f"a fresh tab ({kind})")
    settled(c)
    if saved(c) != json.loads(after["text"]) or notice(c):
        raise RuntimeError(f"the fresh tab does not find tab A's save: {saved(c)}, notice '{notice(c)}'")
    c.button("Main Menu/Bus Route", 30)
    say(f"a fresh tab opened past the consent: nothing saved was lost ({kind})")
    browser.close_tab(fresh)


def starts_without_storage(page, check, out, url, reason, name, whole=True):
    open_game(page, url, name)
    shown = shows_notice(page, check, os.path.join(out, f"web-{name}.png"), reason, whole)
    play_level(page)
    if saved(page).get(ACCEPTED) is None:
        raise RuntimeError("the consent accepted is not kept in memory")
    if notice(page) != shown:
        raise RuntimeError(f"in the level the notice reads '{notice(page)}'")
    page.screenshot(os.path.join(out, f"web-{name}-level.png"))
    say(f"{name}: played from memory, the notice still up")


def cleared(browser, page, check, out, url, origin):
    open_game(page, url, "the game")
    settled(page)
    if not stored(page):
        raise RuntimeError("the first start saved nothing to IndexedDB")
    page.tools.send("Storage.clearDataForOrigin", origin=origin, storageTypes="indexeddb")
    say("the site's IndexedDB cleared while the game runs")
    page.touch("Privacy Consent/Accept")
    page.wait_for("the save after the clearing to reach IndexedDB",
                  f"!Module.busgameStorage.pending() && Module.busgameStorage.flushes > 1", 30)
    if page.tools.evaluate("Module.busgameStorage.problem") or notice(page):
        raise RuntimeError(f"the save after the clearing failed: '{notice(page)}'")
    after = stored(page)
    if ACCEPTED not in after:
        raise RuntimeError(f"the save after the clearing is not in IndexedDB: {after}")
    say(f"saved again after the clearing (the connection opened again {page.tools.evaluate('Module.busgameStorage.reopened')} times)")
    page.load(url)
    page.button("Main Menu/Bus Route", 60)
    if saved(page).get(ACCEPTED) != after[ACCEPTED]:
        raise RuntimeError("the reload lost the save made after the clearing")
    page.screenshot(os.path.join(out, "web-cleared-reload.png"))
    say("the reload opened past the consent: the save after the clearing was kept")

    # A start that cannot read the storage plays on defaults, and its saves never replace what is
    # stored, even saves of a page from before the generations (none stored: it is removed here).
    page.tools.evaluate("""Module.busgameStorage.open(function (error, db) {
        db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA').delete('/data/generation');
      }); true""")
    if stored_entry(page, "/data/generation"):
        raise RuntimeError("the stored generation was not removed")
    once = page.tools.send("Page.addScriptToEvaluateOnNewDocument", source=OPEN_FAILS_ONCE)["identifier"]
    page.load(url)
    page.tools.send("Page.removeScriptToEvaluateOnNewDocument", identifier=once)
    shows_notice(page, check, os.path.join(out, "web-unread.png"), "the browser's storage cannot be opened: "
                 "the storage was busy")
    page.touch("Privacy Consent/Accept")
    settled(page)
    if stored(page) != after:
        raise RuntimeError(f"a tab that read nothing wrote over the stored progress: {stored(page)}")
    if not page.tools.evaluate("Module.busgameStorage.stale"):
        raise RuntimeError("a tab that read nothing did not refuse to write over the stored progress")
    say("a start that could not read the storage wrote nothing over the stored progress")


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("tabs", "no-storage", "blocked", "cleared"):
        print(__doc__, file=sys.stderr)
        return 2
    case, folder, check, out = sys.argv[1:]
    chromium = chromium_for(folder)
    if not chromium:
        return SKIP
    os.makedirs(out, exist_ok=True)
    # Chromium's "block cookies and site data" refuses IndexedDB as it does cookies.
    blocked = {"profile": {"default_content_setting_values": {"cookies": 2}}} if case == "blocked" else None
    browser = Chromium(chromium, folder, WIDTH, HEIGHT, preferences=blocked)
    pages = []
    try:
        origin = f"http://127.0.0.1:{browser.server_port}"
        url = f"{origin}/index.html"
        if case == "tabs":
            two_tabs(browser, check, out, origin, locks=True)
            # Another origin, another storage: localhost is as secure a context as 127.0.0.1.
            two_tabs(browser, check, out, f"http://localhost:{browser.server_port}", locks=False)
        else:
            tools = browser.first_tab()
            page = Page(tools, WIDTH, HEIGHT)
            pages.append(page)
            if case == "no-storage":
                tools.send("Page.addScriptToEvaluateOnNewDocument", source=NO_INDEXEDDB)
                starts_without_storage(page, check, out, url, "this browser gives the page no storage (IndexedDB)",
                                       "no-storage")
            elif case == "blocked":
                # Said when the start reads the storage, then by every flush that fails the same way.
                starts_without_storage(page, check, out, url, "The user denied permission to access the database.",
                                       "blocked", whole=False)
            else:
                cleared(browser, page, check, out, url, origin)
        print("1 passed, 0 failed")
        return 0
    except RuntimeError as e:
        return failed(e, pages)
    finally:
        browser.close()


if __name__ == "__main__":
    sys.exit(main())
