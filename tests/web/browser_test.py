#!/usr/bin/env python3
"""The web build in headless Chromium, driven over its DevTools protocol.

browser_test.py PAGE_FOLDER PICTURE_CHECK OUT_FOLDER

Serves PAGE_FOLDER on localhost, opens the game, waits for the menu and checks
a screenshot of it, clicks (as touches) through the menus into bus level 1,
sees the level clock run, hides the tab behind another and finds the level
paused when it comes back, resumes it, lets the page's autopilot finish the level, clicks
Home on the level-complete panel, reloads the page and finds level 2 unlocked
in the browser's storage. Exits 77 (skipped) when Chromium or the page is missing.
"""
import base64
import http.client
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77


def say(text):
    print("web-test: " + text, flush=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class DevTools:
    """A WebSocket client of just what the DevTools protocol needs: text frames."""

    def __init__(self, url):
        rest = url.split("://", 1)[1]
        hostport, path = rest.split("/", 1)
        host, port = hostport.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("the browser closed the DevTools connection during the handshake")
            reply += chunk
        if b" 101 " not in reply.split(b"\r\n", 1)[0]:
            raise RuntimeError("the browser refused the DevTools connection: " + reply.decode(errors="replace"))
        self.buffer = reply.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0
        self.events = []

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise RuntimeError("the browser closed the DevTools connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def _frame(self):
        message = b""
        while True:
            head = self._read(2)
            fin, opcode, length = head[0] & 0x80, head[0] & 0x0F, head[1] & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            if opcode == 8:
                raise RuntimeError("the browser closed the DevTools connection")
            if opcode in (9, 10):
                continue
            message += payload
            if fin:
                return json.loads(message)

    def send(self, method, **params):
        self.next_id += 1
        data = json.dumps({"id": self.next_id, "method": method, "params": params}).encode()
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))
        while True:
            message = self._frame()
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def console(self):
        """The page's console lines since the last call."""
        lines = []
        for e in self.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", "")) for a in e["params"]["args"]))
            elif e.get("method") == "Runtime.exceptionThrown":
                details = e["params"]["exceptionDetails"]
                lines.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
        self.events = []
        return lines


class Page:
    def __init__(self, tools, width, height):
        self.tools, self.width, self.height = tools, width, height
        self.log = []

    def read_console(self):
        for line in self.tools.console():
            self.log.append(line)
            if line.startswith("busgame:"):
                say("game says: " + line)

    def wait_for(self, what, expression, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = self.tools.evaluate(expression)
            self.read_console()
            if value:
                return value
            time.sleep(0.1)
        raise RuntimeError(f"waited {seconds} s for {what}")

    def button(self, path, seconds=20):
        at = self.wait_for(f'the button "{path}"',
                           f"Module.ccall && Module.ccall('busgame_button', 'string', ['string'], [{json.dumps(path)}])",
                           seconds)
        x, y = (float(v) for v in at.split())
        return x, y

    def touch(self, path):
        x, y = self.button(path)
        point = [{"x": x, "y": y, "id": 1}]
        self.tools.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        time.sleep(0.15)
        self.tools.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        say(f'touched "{path}" at ({x:.0f}, {y:.0f})')
        time.sleep(0.4)

    def text(self, path):
        return self.tools.evaluate(f"Module.ccall('busgame_text', 'string', ['string'], [{json.dumps(path)}])")

    def screenshot(self, file):
        data = self.tools.send("Page.captureScreenshot", format="png")["data"]
        with open(file, "wb") as f:
            f.write(base64.b64decode(data))

    def load(self, url):
        self.tools.send("Page.navigate", url=url)
        start = time.monotonic()
        self.wait_for("the game to start", "typeof Module === 'object' && !!Module.calledRun", 120)
        return time.monotonic() - start


class Chromium:
    """Headless Chromium on a fresh profile, with PAGE_FOLDER served beside it on localhost.

    `preferences` go into the profile before the browser starts (Chromium's own
    settings file, as the browser's settings page writes it)."""

    def __init__(self, chromium, folder, width, height, preferences=None):
        self.width, self.height = width, height
        self.server_port, self.tools_port = free_port(), free_port()
        self.profile = tempfile.mkdtemp(prefix="busgame-chromium-")
        if preferences:
            os.makedirs(os.path.join(self.profile, "Default"))
            with open(os.path.join(self.profile, "Default", "Preferences"), "w") as f:
                json.dump(preferences, f)
        self.server = subprocess.Popen([sys.executable, "-m", "http.server", str(self.server_port), "--bind",
                                        "127.0.0.1", "--directory", folder],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.browser = subprocess.Popen([chromium, "--headless=new", "--no-sandbox", "--no-first-run",
                                         f"--remote-debugging-port={self.tools_port}",
                                         f"--user-data-dir={self.profile}", "--use-angle=swiftshader",
                                         "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                                         "--autoplay-policy=no-user-gesture-required",
                                         "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                                         f"--window-size={width},{height}", "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        say(f"serving {folder} on port {self.server_port}; chromium's DevTools on port {self.tools_port}")

    def _ask(self, method, path):
        conn = http.client.HTTPConnection("127.0.0.1", self.tools_port, timeout=5)
        conn.request(method, path)
        reply = conn.getresponse().read()
        return json.loads(reply) if reply.startswith((b"{", b"[")) else reply

    def tabs(self):
        return [t for t in self._ask("GET", "/json/list") if t.get("type") == "page"]

    def _connect(self, target):
        tools = DevTools(target["webSocketDebuggerUrl"])
        tools.target = target["id"]
        tools.send("Runtime.enable")
        tools.send("Page.enable")
        tools.send("Emulation.setDeviceMetricsOverride", width=self.width, height=self.height, deviceScaleFactor=1,
                   mobile=False)
        tools.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        return tools

    def first_tab(self):
        for _ in range(100):
            try:
                target = next(iter(self.tabs()), None)
                if target:
                    return self._connect(target)
            except OSError:
                pass
            time.sleep(0.2)
        raise RuntimeError("chromium opened no page to drive")

    def new_tab(self):
        return self._connect(self._ask("PUT", "/json/new?about:blank"))

    def close_tab(self, tools):
        tools.sock.close()
        self._ask("GET", f"/json/close/{tools.target}")

    def close(self):
        self.browser.terminate()
        self.server.terminate()
        self.browser.wait(10)
        self.server.wait(10)
        shutil.rmtree(self.profile, ignore_errors=True)


def into_bus_level_1(page, seconds):
    """Touches through the consent and the menus into bus level 1; the level clock's readings
    `seconds` apart, which must differ."""
    for step in ("Privacy Consent/Accept", "Main Menu/Bus Route", "Bus Select/Select", "Mode Selection/City",
                 "City Routes/Level 1"):
        page.touch(step)
    page.wait_for("the level clock", "Module.ccall('busgame_text', 'string', ['string'], ['HUD/Clock/Time'])", 60)
    # A moment for the level to set its clock.
    time.sleep(1.0)
    first = page.text("HUD/Clock/Time")
    time.sleep(seconds)
    later = page.text("HUD/Clock/Time")
    if first == later:
        raise RuntimeError("the level clock does not run")
    return first, later


def chromium_for(folder):
    """Chromium's path, or None (having said why the test is skipped) without it or without a web build."""
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        say("no chromium: skipped")
        return None
    if not os.path.isfile(os.path.join(folder, "index.html")):
        say(f"no web build in {folder} (scripts/web --build-only makes it): skipped")
        return None
    return chromium


def failed(error, pages):
    """Says what failed and the pages' last console lines; the exit status of a failed test."""
    say(f"failed: {error}")
    for page in pages:
        page.read_console()
        say("the page's last console lines:")
        for line in page.log[-30:]:
            print("  " + line)
    return 1


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder, check, out = sys.argv[1:]
    chromium = chromium_for(folder)
    if not chromium:
        return SKIP
    os.makedirs(out, exist_ok=True)
    width, height = 960, 540
    browser = Chromium(chromium, folder, width, height)
    page = None
    try:
        tools = browser.first_tab()
        page = Page(tools, width, height)
        url = f"http://127.0.0.1:{browser.server_port}/index.html?autopilot"

        started = page.load(url)
        say(f"opened {url}; the game started {started:.1f} s after the page was asked for")
        asked = time.monotonic()
        page.button("Privacy Consent/Accept", 60)
        say(f"the menu is up {started + time.monotonic() - asked:.1f} s after the page was asked for:"
            " the privacy consent shows")
        time.sleep(1.0)
        shot = os.path.join(out, "web-menu.png")
        page.screenshot(shot)
        # The consent's orange Accept and grey Read the Policy, over a real picture of the menu.
        rc = subprocess.call([check, shot, "--min-colors", "64", "--min-pixels", "2000", "#F29E1A", "#808594"])
        if rc != 0:
            raise RuntimeError(f"{shot} is not the menu")
        say(f"screenshot {shot} checked: the menu with the consent's Accept")
        # The game logs its first frame on the wall clock; the page's clock starts at the navigation.
        first_frame = page.wait_for("the game's first frame in its log",
                                    "(FS.readFile('/data/busgame/dev.log', {encoding: 'utf8'})"
                                    ".match(/first frame presented at (\\d+) us/) || [])[1]", 10)
        since = int(first_frame) / 1000.0 - tools.evaluate("performance.timeOrigin")
        say(f"the first menu frame was presented {since / 1000.0:.2f} s after the navigation began")

        first, later = into_bus_level_1(page, 3.0)
        say(f"bus level 1 in play: the clock showed {first}, then {later} three seconds on")
        page.screenshot(os.path.join(out, "web-level.png"))

        # Another tab in front hides the game's: the level pauses, and coming back shows the pause panel.
        other = browser.new_tab()
        other.send("Page.bringToFront")
        page.wait_for("the game's tab hidden", "document.visibilityState === 'hidden'", 10)
        time.sleep(1.0)
        browser.close_tab(other)
        tools.send("Page.bringToFront")
        page.wait_for("the game's tab shown", "document.visibilityState === 'visible'", 10)
        page.button("Pause/Resume", 10)
        held = page.text("HUD/Clock/Time")
        time.sleep(2.0)
        if page.text("HUD/Clock/Time") != held:
            raise RuntimeError("the level ran on behind the pause panel after the tab came back")
        page.screenshot(os.path.join(out, "web-paused-on-return.png"))
        say(f"hidden and shown again: the pause panel shows and the clock stands at {held}")
        page.touch("Pause/Resume")
        time.sleep(1.5)
        if page.text("HUD/Clock/Time") == held:
            raise RuntimeError("Resume did not start the level clock again")
        say(f"Resume: the clock runs again ({page.text('HUD/Clock/Time')})")

        page.wait_for("the autopilot to finish level 1", "Module.ccall('busgame_button', 'string', ['string'],"
                      " ['Level Complete/Home'])", 400)
        say("level 1 completed: the level-complete panel shows")
        page.screenshot(os.path.join(out, "web-complete.png"))
        page.touch("Level Complete/Home")
        # The player's Sound Off, to be found again after the reload.
        page.touch("Main Menu/Sound Off")
        page.wait_for("the save to reach the browser's storage",
                      "Module.busgameStorage.flushes > 0 && !Module.busgameStorage.pending()", 30)
        flushes = tools.evaluate("Module.busgameStorage.flushes")
        say(f"the save reached IndexedDB ({flushes} flushes)")

        page.load(url)
        say("reloaded the page")
        prefs = page.wait_for("the saved progress",
                              "Module.busgameStorage.loaded && FS.analyzePath('/data/busgame/prefs.json').exists"
                              " && FS.readFile('/data/busgame/prefs.json', {encoding: 'utf8'})", 60)
        saved = json.loads(prefs)
        say(f"after the reload the browser's storage holds UnLockedLevelsCity {saved.get('UnLockedLevelsCity')}")
        if saved.get("UnLockedLevelsCity") != 2:
            raise RuntimeError("the progress of level 1 was not kept over the reload")
        # The consent was accepted before the reload, so the menu comes up without it.
        page.button("Main Menu/Bus Route", 60)
        say("the menu came back past the privacy consent: the settings were kept too")
        page.wait_for("Sound Off pressed again", "FS.readFile('/data/busgame/dev.log', {encoding: 'utf8'})"
                      ".split('--- run started').pop().indexOf('sound off, as the player left it') >= 0", 10)
        x, y = page.button("Main Menu/Sound Off")
        lit = os.path.join(out, "web-sound-off.png")
        time.sleep(0.5)
        with open(lit, "wb") as f:
            f.write(base64.b64decode(tools.send("Page.captureScreenshot", format="png", clip={
                "x": x - 40, "y": y - 12, "width": 80, "height": 24, "scale": 1})["data"]))
        # The lit switch's green, as the menu marks the sound's state.
        if subprocess.call([check, lit, "--min-colors", "2", "--min-pixels", "800", "#29944D"]) != 0:
            raise RuntimeError(f"after the reload Sound Off is not lit ({lit})")
        say("after the reload the sound is off, as the player left it: Sound Off is lit")

        # A phone held upright at twice the pixels: the canvas follows, the menu lays out for it.
        tools.send("Emulation.setDeviceMetricsOverride", width=360, height=640, deviceScaleFactor=2, mobile=True)
        page.wait_for("the canvas to follow the window",
                             "Module.canvas.width == 720 && Module.canvas.height == 1280 && 'ok'", 20)
        x, y = page.button("Main Menu/Bus Route", 20)
        if not (0 < x < 360 and 0 < y < 640):
            raise RuntimeError(f"in portrait the Bus Route button is off the page, at ({x:.0f}, {y:.0f})")
        portrait = os.path.join(out, "web-portrait.png")
        page.screenshot(portrait)
        if subprocess.call([check, portrait, "--min-colors", "64", "--min-pixels", "2000", "#F29E1A", "#808594"]) != 0:
            raise RuntimeError(f"{portrait} is not the menu")
        say(f"portrait 360x640 at a pixel ratio of 2: a 720x1280 canvas, Bus Route at ({x:.0f}, {y:.0f})")

        # The game's own privacy page opens in a tab of its own, served beside the game.
        page.touch("Main Menu/Privacy Policy")
        end = time.monotonic() + 20
        opened = []
        while time.monotonic() < end and not opened:
            opened = [t["url"] for t in browser.tabs() if t["url"].endswith("/assets/pages/privacy.html")]
            time.sleep(0.2)
        if not opened:
            raise RuntimeError("Privacy Policy opened no tab with the game's privacy page")
        say(f"Privacy Policy opened a new tab at {opened[0]}")
        print("1 passed, 0 failed")
        return 0
    except RuntimeError as e:
        return failed(e, [page] if page else [])
    finally:
        browser.close()


if __name__ == "__main__":
    sys.exit(main())
