"""The menu-side scenes: the bus menu (build index 0), the garage (1), the
free-drive level list (2) and the free-drive side's menu ("GamePlay_kestrowfree")."""

import json
import os

from .scene import obj, comp, mesh, BOX, CYLINDER, SPHERE
from .ui import W, H, bind, panel, text, image, button, show, hide, grid
from . import models, setpieces
from .materials import BUS_BODIES, VEHICLE_PAINTS

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LINKS = json.load(open(os.path.join(ROOT, "assets", "links.json")))

# The menu's paint table, for the colour buttons' faces.
PAINTS = [(0.965, 0.133, 0.133), (0.275, 0.741, 0.086), (0.0, 0.545, 1.0), (0.824, 0.733, 0.0),
          (0.4, 0.776, 0.808)]
# Garage prices, shown on the price tags.
PRICES = [0, 3000, 5000, 8000, 10000]

CITY_LEVELS = range(1, 11)
OFFROAD_LEVELS = range(11, 21)
FREE_LEVELS = 12
DARK = (0.05, 0.07, 0.1, 0.85)
CLEAR = (0, 0, 0, 0)
LOCK = (0.15, 0.15, 0.18, 0.85)
SHUT = (0.15, 0.15, 0.18, 1)
BACK = (0.5, 0.52, 0.58, 1)


def camera(pos, rot, name="Main Camera", id=None):
    return obj(name, id=id, pos=pos, rot=rot, comps=[comp("Camera", fieldOfView=50.0)])


def showroom(name="Showroom", *, on_table=(), spin=None):
    """The floor, the turntable and the wall; `on_table` ride the turntable, which turns at `spin` deg/s."""
    def look(node, size, material):
        return models.model(setpieces.SHOWROOM, node, size, material=material)
    table = [look("Turntable", (15, 0.1, 15), "Turntable")] + ([comp("Rotate", speed=spin)] if spin else [])
    return obj(name, comps=[], children=[
        obj("Floor", pos=(0, -0.5, 0), comps=[look("Floor", (60, 1, 60), "Showroom")]),
        obj("Turntable", pos=(0, 0.05, 0), comps=table, children=list(on_table)),
        obj("Back Wall", pos=(0, 6, 18), comps=[look("Back Wall", (60, 12, 0.5), "Concrete")]),
    ])


def level_button(id_, rect, number, clicks, *, locked=True):
    """A level button; child 0 is its number, child 1 its lock mark.

    The lock mark is a button that takes no clicks, drawn over the level
    button, so a locked level cannot be started by touching its mark."""
    return button(f"Level {number}", rect, "", clicks, id=id_, extent=(180, 110),
                  interactable=False if locked else None, children=[
                      text("Number", (0, -10), (160, 60), str(number), size=40),
                      # A button draws dimmed while it takes no clicks; the opaque cover keeps
                      # the number underneath from showing through the hint.
                      button("Lock", (0, 0), "", [], extent=(180, 110), interactable=False, color=LOCK,
                             children=[image("Cover", (0, 0), (174, 104), SHUT),
                                       text("Lock Label", (0, -22), (160, 30), "LOCKED", size=22),
                                       *([text("Unlock Hint", (0, 18), (170, 50), f"Finish level {number - 1}",
                                               size=19)] if number > 1 else [])]),
                  ])


# Build index 0 ---------------------------------------------------------------

def bus_menu():
    buses = []
    for k in range(6):
        buses.append(obj(f"Bus {k + 1}", id=f"bus{k + 1}", active=(k == 0), pos=(0, 0.1, 0), rot=(0, 150, 0),
                         children=models.bus_visual(k, BUS_BODIES[k]) + models.bus_wheels(k)))

    def levels_panel(id_, title, numbers):
        cells = grid(len(numbers), 5, (0, -40), (220, 150))
        buttons = [level_button(f"level{n}", cells[i], n, [show("loadingPanel"),
                                bind("menu", "MenuManager", "LevelSelction", n)])
                   for i, n in enumerate(numbers)]
        return panel(title, id=id_, active=False, color=DARK, children=[
            text("Title", (0, -290), (800, 60), title, size=44),
            *buttons,
            button("Back", (-520, 290), "Back", [hide(id_), show("mode")], color=BACK, extent=(180, 72)),
        ])

    # The strip along the bottom edge stays clear for the banner the menus ask for.
    colour_buttons = [button(f"Colour {i}", (-240 + (i - 1) * 120, 225), "", [
        bind("menu", "MenuManager", "ChangeColor", i)], extent=(90, 90), color=(*PAINTS[i - 1], 1))
        for i in range(1, 6)]

    ui = obj("Main", id="main", active=False, children=[
        panel("Main Menu", id="mainMenu", color=(0.05, 0.07, 0.1, 0.55), extra=[
            comp("AdsCalling", menuAd=True, bannerPosition=1),
            comp("volumeoff"),
        ], children=[
            text("Title", (0, -250), (900, 90), "CITY BUS ROUTES", size=64),
            button("Bus Route", (0, -90), "Bus Route", [hide("mainMenu"), show("busSelect")], extent=(340, 90)),
            button("Free Drive", (0, 20), "Free Drive", [bind("menu", "MenuManager", "Freemode")],
                   extent=(340, 90)),
            # One row of five, evenly spaced.
            button("Rate Us", (-480, 180), "Rate Us", [bind("menu", "MenuManager", "OpenURL", LINKS["rateUs"])],
                   color=BACK, extent=(200, 72)),
            button("More Games", (-240, 180), "More Games",
                   [bind("menu", "MenuManager", "OpenURL", LINKS["promotedGameA"])], color=BACK, extent=(200, 72)),
            button("Privacy Policy", (0, 180), "Privacy",
                   [bind("menu", "loadingscript", "privacy")], color=BACK, extent=(200, 72)),
            button("Sound Off", (240, 180), "Sound Off", [bind("mainMenu", "volumeoff", "volumeofF")],
                   color=BACK, extent=(200, 72)),
            button("Sound On", (480, 180), "Sound On", [bind("mainMenu", "volumeoff", "volumeon")],
                   color=BACK, extent=(200, 72)),
        ]),
        panel("Bus Select", id="busSelect", active=False, color=CLEAR, children=[
            text("Title", (0, -300), (700, 60), "CHOOSE YOUR BUS", size=44),
            button("Previous Bus", (-540, 0), "<", [bind("menu", "MenuManager", "PrevCar")], extent=(110, 110)),
            button("Next Bus", (540, 0), ">", [bind("menu", "MenuManager", "NextCar")], extent=(110, 110)),
            *colour_buttons,
            button("Select", (430, 270), "Select", [bind("menu", "MenuManager", "SelectVehicle"),
                                                    hide("busSelect"), show("mode")], id="selectBtn"),
            button("Buy", (430, 270), "Unlock", [bind("menu", "MenuManager", "UnlockVehilceAds"),
                                                 show("notAvailable")], id="buyBtn", active=False),
            image("Lock", (0, -170), (120, 120), LOCK, id="lockImage", active=False,
                  children=[text("Lock Label", (0, 0), (120, 40), "LOCKED", size=22),
                            text("Unlock Hint", (0, 85), (520, 40), "Not available yet: more buses are coming.",
                                 size=24)]),
            button("Back", (-520, -290), "Back", [hide("busSelect"), show("mainMenu"),
                                                  bind("menu", "MenuManager", "Mback")],
                   color=BACK, extent=(180, 72)),
        ]),
        panel("Mode Selection", id="mode", active=False, color=DARK, children=[
            text("Title", (0, -250), (700, 60), "CHOOSE A ROUTE", size=44),
            button("City", (-300, -20), "City Routes", [hide("mode"), show("city")], extent=(340, 140)),
            button("Off-road", (300, -20), "Off-road Routes", [hide("mode"), show("offroad")], extent=(340, 140)),
            button("Free Drive", (0, 170), "Free Drive", [bind("menu", "MenuManager", "Freemode")],
                   extent=(340, 90)),
            button("Back", (-520, 290), "Back", [hide("mode"), show("busSelect")], color=BACK, extent=(180, 72)),
        ]),
        levels_panel("city", "City Routes", list(CITY_LEVELS)),
        levels_panel("offroad", "Off-road Routes", list(OFFROAD_LEVELS)),
        panel("Not Available", id="notAvailable", active=False, rect=(W / 2, H / 2), extent=(640, 320),
              color=(0.1, 0.12, 0.16, 0.97), children=[
                  text("Message", (0, -50), (580, 120), "This bus is not available yet.", size=32),
                  button("OK", (0, 90), "OK", [hide("notAvailable")], extent=(200, 72)),
              ]),
        panel("Loading", id="loadingPanel", active=False, color=(0.03, 0.04, 0.06, 1),
              extra=[comp("AdsCalling", showInterstitial=True)], children=[
                  text("Label", (0, 0), (600, 80), "Loading...", size=48)]),
        # Full-screen, so nothing of the menu behind it can be touched before the consent.
        panel("Privacy Consent", id="privacy", color=(0.0, 0.0, 0.0, 0.55), children=[
                  image("Dialog", (0, 0), (900, 460), (0.1, 0.12, 0.16, 0.98)),
                  text("Title", (0, -170), (820, 60), "Privacy Policy", size=44),
                  text("Message", (0, -60), (820, 120),
                       "We use your data to show advertisements. Please read and accept our privacy policy.",
                       size=26),
                  button("Read", (-180, 120), "Read the Policy", [bind("menu", "loadingscript", "privacy")],
                         color=BACK, extent=(300, 80)),
                  button("Accept", (180, 120), "Accept", [bind("menu", "loadingscript", "WaitforLoad")],
                         extent=(300, 80)),
              ]),
    ])

    loading = panel("Loading Screen", id="loading", switch=False, color=(0.03, 0.04, 0.06, 1), children=[
        text("Title", (0, -60), (900, 90), "CITY BUS ROUTES", size=64),
        text("Label", (0, 80), (600, 60), "Loading...", size=36),
    ])

    menu = obj("Menu Manager", id="menu", comps=[
        comp("MenuManager", body=BUS_BODIES, mainMenuPanel="mainMenu", levelsPanel="offroad", cityPanel="city",
             mainCamera="camera", selectBtn="selectBtn", buyBtn="buyBtn", lockImage="lockImage",
             notAvialablePanel="notAvailable", loadingPanel="loadingPanel", modeselection="mode",
             bus=[f"bus{k + 1}" for k in range(6)],
             levelsButtons=[f"level{n}" for n in range(1, 21)]),
        comp("loadingscript", Menu="mainMenu", Privacy="privacy"),
        comp("Load", loading="loading", main="main"),
    ])
    return {"skybox": "SkyMenu", "objects": [
        camera((0, 2.8, -10.5), (8, 0, 0), id="camera"), showroom(), *buses, menu, ui, loading]}


# Build index 1 ---------------------------------------------------------------

def garage():
    vehicles, tags = [], []
    for k, (name, *_rest) in enumerate(models.VEHICLES):
        variants = [models.vehicle_shell(k, m, name=f"Paint {m[5:]}") | {"id": f"v{k}paint{i}", "active": False}
                    for i, m in enumerate(VEHICLE_PAINTS)]
        colour_ui = [
            button("Colour Previous", (480, 560), "< Colour", [bind(f"veh{k}", "CarSelection", "changecolor1")],
                   extent=(180, 72), color=BACK),
            button("Colour Next", (680, 560), "Colour >", [bind(f"veh{k}", "CarSelection", "changecolor")],
                   extent=(180, 72), color=BACK),
        ]
        vehicles.append(obj(name, id=f"veh{k}", active=(k == 0), pos=(0, 0.05, 0), rot=(0, 145, 0),
                            comps=[comp("CarSelection", m=VEHICLE_PAINTS[0], t=[f"v{k}paint{i}" for i in range(3)])],
                            children=models.vehicle_chassis(k) + variants + models.display_wheels(k) + colour_ui))
        # Only the vehicle on display shows its price; the garage shows the others' as they come round.
        tags.append(image(f"Price {k + 1}", (W / 2, 110), (400, 70), (0.1, 0.1, 0.12, 0.85), id=f"price{k}",
                          active=(k == 0),
                          children=[text("Price", (0, 0), (280, 60),
                                         "Free: press Buy" if PRICES[k] == 0 else f"Buy for {PRICES[k]} coins",
                                         size=30,
                                         color=(1, 0.85, 0.2, 1))]))
    hud = obj("Garage UI", children=[
        text("Title", (W / 2, 40), (600, 60), "GARAGE", size=44),
        image("Coins", (1130, 45), (260, 60), (0.1, 0.1, 0.12, 0.85), children=[
            text("Coin Text", (0, 0), (240, 56), "0", id="coinText", size=34, color=(1, 0.85, 0.2, 1))]),
        *tags,
        button("Previous Vehicle", (90, H / 2), "<", [bind("garage", "RotateBus", "PrevVehicle")], extent=(110, 110)),
        button("Next Vehicle", (W - 90, H / 2), ">", [bind("garage", "RotateBus", "NextVehicle")], extent=(110, 110)),
        button("Buy", (W - 180, 650), "Buy", [bind("garage", "RotateBus", "BuyVehicles")], id="buyBtn"),
        button("Select", (W - 180, 650), "Select", [show("loading"), bind("garage", "RotateBus", "SelectVehicle")],
               id="selectBtn", active=False),
        button("Home", (110, 650), "Home", [bind("nav", "backtomainmenue", "play")], color=BACK, extent=(180, 72)),
        # There is no view before the first, so the button waits until Next has moved on.
        button("Previous View", (110, 560), "< View", [bind("camera", "Camtwo", "Previo")], id="prevbtn",
               active=False, color=BACK, extent=(180, 72)),
        button("Next View", (W - 110, 560), "View >", [bind("camera", "Camtwo", "Next")], color=BACK, extent=(180, 72)),
        panel("Not Enough Coins", id="notEnough", active=False, extent=(640, 320), color=(0.1, 0.12, 0.16, 0.97),
              extra=[comp("AdsCalling", showMBanner=True, mBannerPosition=0)], children=[
                  text("Message", (0, -50), (580, 120), "Not enough coins. Collect coins in free drive.", size=30),
                  button("OK", (0, 90), "OK", [hide("notEnough")], extent=(200, 72))]),
        panel("Loading", id="loading", active=False, color=(0.03, 0.04, 0.06, 1), children=[
            text("Label", (0, 0), (600, 80), "Loading...", size=48)]),
    ])
    manager = obj("Garage", id="garage", comps=[
        comp("RotateBus", vehicles=[f"veh{k}" for k in range(5)], coinsImages=[f"price{k}" for k in range(5)],
             buyBtn="buyBtn", selectBtn="selectBtn", notEnoughPanel="notEnough", scoreText="coinText"),
        comp("AdsCalling", menuAd=True, bannerPosition=1),
    ])
    nav = obj("Navigation", id="nav", comps=[comp("backtomainmenue", carselection="loading")])
    # Views 0-2 are the cycle of the view buttons, 4 is the close-up on key 5; 3 is never chosen.
    views = obj("Camera Views", children=[
        obj(f"View {i}", id=f"view{i}", pos=p, rot=r) for i, (p, r) in enumerate([
            ((0, 2.6, -9), (10, 0, 0)), ((-7.5, 2.2, -4.5), (8, 59, 0)), ((7.5, 2.2, -4.5), (8, -59, 0)),
            ((0, 2.4, 9), (8, 180, 0)), ((0, 1.5, -5.5), (6, 0, 0))])])
    cam = camera((0, 2.6, -9), (10, 0, 0), id="camera")
    cam["components"].append(comp("Camtwo", views=[f"view{i}" for i in range(5)], transitionSpeed=3.0,
                                  prevbtn="prevbtn"))
    return {"skybox": "SkyMenu", "objects": [
        cam, views, showroom(on_table=vehicles, spin=12.0), manager, nav, hud]}


# Build index 2 ---------------------------------------------------------------

def level_list():
    cells = grid(FREE_LEVELS, 6, (0, -30), (190, 170))
    buttons = [level_button(f"level{n}", cells[n - 1], n,
                            [bind("levels", "LevelSelection", "Setlevelnumber", n)], locked=False)
               for n in range(1, FREE_LEVELS + 1)]
    # The list's own buttons stay interactable; its lock marks take the touches.
    for b, n in zip(buttons, range(1, FREE_LEVELS + 1)):
        b["children"][1]["id"] = f"lock{n}"
    locks = [f"lock{n}" for n in range(1, FREE_LEVELS + 1)]
    ui = panel("Level List", id="list", switch=False, color=DARK,
               extra=[comp("AdsCalling", menuAd=True, bannerPosition=1)], children=[
                   text("Title", (0, -300), (700, 60), "FREE DRIVE LEVELS", size=44),
                   image("Coins", (490, -300), (260, 60), (0.1, 0.1, 0.12, 0.85), children=[
                       text("Coin Text", (0, 0), (240, 56), "0", size=34, color=(1, 0.85, 0.2, 1),
                            extra=[comp("ScoreTextScript")])]),
                   *buttons,
                   button("Garage", (-520, 300), "Garage", [bind("nav", "backtocarselction", "play")], color=BACK,
                          extent=(180, 72)),
                   button("Home", (-320, 300), "Home", [bind("nav", "backtomainmenue", "play")], color=BACK,
                          extent=(180, 72)),
                   button("Racing Game", (320, 300), "Racing", [bind("levels", "lockmanager", "carracing")],
                          color=BACK, extent=(180, 72)),
                   button("Parking Game", (520, 300), "Parking", [bind("levels", "lockmanager", "carparking")],
                          color=BACK, extent=(180, 72)),
               ])
    loading = panel("Loading", id="loading", active=False, switch=False, color=(0.03, 0.04, 0.06, 1), children=[
        text("Label", (0, 0), (600, 80), "Loading...", size=48)])
    manager = obj("Level Selection", id="levels", comps=[
        comp("LevelSelection", panal="loading"),
        comp("lockmanager", locks=locks),
    ])
    nav = obj("Navigation", id="nav", comps=[comp("backtocarselction", modepaneloff="loading"),
                                             comp("backtomainmenue", carselection="loading")])
    return {"skybox": "SkyMenu", "objects": [camera((0, 3, -10), (10, 0, 0)), manager, nav, ui, loading]}


# "GamePlay_kestrowfree" --------------------------------------------------------

def free_menu():
    ui = obj("Free Drive UI", children=[
        panel("Free Drive Menu", id="freeMenu", color=(0.05, 0.07, 0.1, 0.6),
              extra=[comp("AdsCalling", menuAd=True, bannerPosition=1)], children=[
                  text("Title", (0, -250), (900, 90), "FREE DRIVE", size=64),
                  button("Play", (0, -80), "Play", [bind("manager", "nexttolevelselection", "play")],
                         extent=(340, 90)),
                  button("Bus Routes", (0, 30), "Bus Routes", [bind("manager", "backtomainmenue", "play")],
                         extent=(340, 90), color=BACK),
                  button("Rate Us", (-450, 180), "Rate Us", [bind("manager", "gotocarslection", "rateus")],
                         color=BACK, extent=(200, 72)),
                  button("More", (-230, 180), "More", [bind("manager", "gotocarslection", "More")],
                         color=BACK, extent=(200, 72)),
                  button("Racing Game", (-10, 180), "Racing",
                         [bind("manager", "mainmenumanager", "carracing")], color=BACK, extent=(200, 72)),
                  button("Parking Game", (210, 180), "Parking",
                         [bind("manager", "mainmenumanager", "carparking")], color=BACK, extent=(200, 72)),
                  button("Sound Off", (400, 180), "Mute", [bind("manager", "mainmenumanager", "SoundOff")],
                         color=BACK, extent=(140, 72)),
                  button("Sound On", (545, 180), "Sound", [bind("manager", "mainmenumanager", "SoundOn")],
                         color=BACK, extent=(140, 72)),
                  image("Rate Prompt", (420, -60), (320, 200), (0.1, 0.12, 0.16, 0.95), id="ratePrompt", children=[
                      text("Message", (0, -50), (300, 60), "Enjoying the drive?", size=26),
                      button("Rate", (-75, 45), "Rate", [bind("manager", "nexttolevelselection", "rateus")],
                             extent=(130, 64)),
                      button("Not Now", (75, 45), "Not now", [bind("manager", "nexttolevelselection", "Not")],
                             extent=(130, 64), color=BACK),
                  ]),
              ]),
        panel("Mode", id="mode", active=False, color=DARK, children=[
            text("Title", (0, -250), (700, 60), "CHOOSE A MODE", size=44),
            button("Checkpoint Drive", (-250, -20), "Checkpoint Drive",
                   [bind("manager", "mainmenumanager", "ModeActive")], extent=(380, 140)),
            button("Garage", (250, -20), "Garage", [bind("manager", "gotocarslection", "play")], extent=(380, 140)),
            button("Back", (-520, 290), "Back", [hide("mode"), show("freeMenu")], color=BACK, extent=(180, 72)),
            button("Main Menu", (500, 290), "Main Menu", [bind("manager", "LevelMain", "Setlevelnumber")], color=BACK,
                   extent=(220, 72)),
        ]),
        panel("Start", id="start", active=False, color=DARK,
              extra=[comp("lockmanager1", locks=[f"progressLock{n}" for n in range(1, FREE_LEVELS + 1)])], children=[
            text("Message", (0, -120), (900, 120),
                 "Pick a vehicle in the garage, then a level. Collect coins to buy more vehicles.", size=32),
            button("Continue", (0, 60), "Continue", [bind("manager", "mainmenumanager", "LevelSelection", 1)],
                   extent=(340, 90)),
            # The levels progress has opened, shown before the player heads for the garage.
            image("Level Progress", (0, 180), (1000, 80), CLEAR, children=[
                image(f"Level {n}", (x - W / 2, 0), (70, 60), (0.2, 0.45, 0.25, 0.9), children=[
                    text("Number", (0, 0), (60, 50), str(n), size=28),
                    image("Lock", (0, 0), (70, 60), LOCK, id=f"progressLock{n}", children=[
                        text("Lock Label", (0, 0), (64, 30), "LOCKED", size=13)])])
                for n, (x, _y) in zip(range(1, FREE_LEVELS + 1), grid(FREE_LEVELS, FREE_LEVELS, (W / 2, 0), (80, 0)))]),
            text("Unlock Hint", (0, 245), (700, 36), "Finish a level to open the next one.", size=22),
            button("Back", (-520, 290), "Back", [bind("manager", "mainmenuemanagar1", "play")], color=BACK,
                   extent=(180, 72)),
        ]),
        panel("Loading", id="loading", active=False, color=(0.03, 0.04, 0.06, 1), children=[
            text("Label", (0, 0), (600, 80), "Loading...", size=48)]),
    ])
    manager = obj("Free Drive Menu Manager", id="manager", comps=[
        comp("mainmenumanager", MainMenu="freeMenu", Mode="mode", LevelSelectionPanal="start"),
        comp("mainmenuemanagar1", mainmenue1="start", levelselectionpanel="mode"),
        comp("nexttolevelselection", mainmeue="freeMenu", levelselection="mode", loadingPanel="loading",
             img="ratePrompt"),
        comp("gotocarslection"),
        comp("backtomainmenue", carselection="loading"),
        comp("LevelMain"),
    ])
    # It drifts across the sky over the wall from the left and on out of sight.
    blimp = obj("Blimp", pos=(-26, 8.5, 16), comps=[comp("Movement", movementVector=[1.0, 0, 0])], children=[
        obj("Envelope", comps=[mesh(SPHERE, (7, 2.2, 2.2), "Chrome")]),
        obj("Gondola", pos=(0, -1.3, 0), comps=[mesh(BOX, (1.6, 0.5, 0.6), "Seat")])])
    return {"skybox": "SkyMenu", "objects": [camera((0, 2.6, -9), (10, 0, 0)), showroom(), blimp,
                                              obj("Jeep", pos=(0, 0.1, 0), rot=(0, 145, 0),
                                                  children=models.vehicle_chassis(0)
                                                  + [models.vehicle_shell(0, "PaintRed")]
                                                  + models.display_wheels(0)),
                                              manager, ui]}
