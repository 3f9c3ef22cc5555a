#!/usr/bin/env python3
"""Draws the level maps' landscapes as SVG and renders them to PNG with rsvg-convert.

Run from anywhere: python3 assets/UI/Source/make_map_pictures.py
Each world gets a tall landscape the path winds across (landscape_<world>) and twelve small
scenes (scene_<world>_<n>) that the map shows beside a level once it is won, so the land fills
up as the player goes. The SVG sources go to assets/UI/Source/Map, the PNGs to assets/UI/Map;
both are committed. The path follows the level map's own step positions (LevelMapPopup).
"""
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "Map")
OUT = os.path.join(os.path.dirname(HERE), "Map")
W, H = 960, 3400  # the map's content, in canvas units


def step(i):
    """Centre of step i in SVG coordinates (y down), as LevelMapPopup::stepPosition places it."""
    return W / 2 + math.sin(i * 1.05) * 250.0, H - (170.0 + i * 235.0)


def write(name, w, h, body, defs=""):
    os.makedirs(SRC, exist_ok=True)
    os.makedirs(OUT, exist_ok=True)
    src = os.path.join(SRC, name + ".svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
                f'<defs>{defs}</defs>{body}</svg>\n')
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", os.path.join(OUT, name + ".png"), src],
                   check=True)


def path_through(points):
    """A smooth curve through every point (Catmull-Rom as cubic Béziers)."""
    d = f"M{points[0][0]:.1f} {points[0][1]:.1f}"
    for k in range(len(points) - 1):
        p0 = points[max(k - 1, 0)]
        p1, p2 = points[k], points[k + 1]
        p3 = points[min(k + 2, len(points) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{c1[0]:.1f} {c1[1]:.1f} {c2[0]:.1f} {c2[1]:.1f} {p2[0]:.1f} {p2[1]:.1f}"
    return d


def road_points():
    return [(W / 2, H + 40)] + [step(i) for i in range(14)] + [(W / 2, -40)]


def rng(seed):
    state = [seed]

    def next_():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / 0x7FFFFFFF
    return next_


def far_from_road(x, y, gap):
    return all(math.hypot(x - sx, y - sy) > gap for sx, sy in (step(i) for i in range(14))) and \
        abs(x - (W / 2 + math.sin((H - 170 - y) / 235.0 * 1.05) * 250)) > gap * 0.8


# --- pieces ----------------------------------------------------------------------------------
def tree(x, y, s, leaf="#3f8a3a", light="#56a04a"):
    return (f'<g transform="translate({x:.0f},{y:.0f}) scale({s:.2f})"><ellipse cx="0" cy="46" rx="34" ry="10" fill="#00000022"/>'
            f'<rect x="-7" y="8" width="14" height="38" rx="4" fill="#7b5233"/>'
            f'<circle cx="0" cy="-6" r="34" fill="{leaf}"/><circle cx="-12" cy="-18" r="18" fill="{light}"/></g>')


def pine(x, y, s, leaf="#2f6f3e"):
    return (f'<g transform="translate({x:.0f},{y:.0f}) scale({s:.2f})"><ellipse cx="0" cy="40" rx="26" ry="8" fill="#00000022"/>'
            f'<rect x="-5" y="22" width="10" height="20" fill="#6b4a2b"/>'
            f'<path d="M0 -50 L30 26 H-30 Z" fill="{leaf}"/><path d="M0 -50 L12 -14 H-12 Z" fill="#ffffff33"/></g>')


def house(x, y, s, wall="#f3e2c3", roof="#c0532f", lit=False):
    win = "#ffd86b" if lit else "#9fd0ef"
    return (f'<g transform="translate({x:.0f},{y:.0f}) scale({s:.2f})"><ellipse cx="0" cy="62" rx="70" ry="12" fill="#00000022"/>'
            f'<rect x="-55" y="0" width="110" height="62" rx="6" fill="{wall}"/>'
            f'<path d="M-68 4 L0 -46 L68 4 Z" fill="{roof}" stroke="{roof}" stroke-width="8" stroke-linejoin="round"/>'
            f'<rect x="-40" y="16" width="24" height="22" rx="3" fill="{win}"/><rect x="16" y="16" width="24" height="22" rx="3" fill="{win}"/>'
            f'<rect x="-10" y="30" width="20" height="32" rx="3" fill="#7b5233"/></g>')


def tower(x, y, w, h, wall, win="#ffd86b", roof=None):
    body = f'<rect x="{x - w / 2:.0f}" y="{y - h:.0f}" width="{w}" height="{h}" rx="8" fill="{wall}"/>'
    for r in range(int(h // 46)):
        for c in range(int(w // 36)):
            if (r * 3 + c * 5 + int(x)) % 4 != 0:
                body += (f'<rect x="{x - w / 2 + 12 + c * 36:.0f}" y="{y - h + 16 + r * 46:.0f}" width="18" height="22" '
                         f'rx="3" fill="{win}" opacity="0.85"/>')
    if roof:
        body += f'<rect x="{x - w / 2 - 6:.0f}" y="{y - h - 8:.0f}" width="{w + 12}" height="14" rx="6" fill="{roof}"/>'
    return body


# --- the two worlds --------------------------------------------------------------------------
def landscape_biometano():
    defs = ('<linearGradient id="land" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#bfe08a"/>'
            '<stop offset="1" stop-color="#86c05a"/></linearGradient>')
    body = f'<rect width="{W}" height="{H}" fill="url(#land)"/>'
    # Gentle fields in patches, a river across the middle, a pond.
    r = rng(7)
    for k in range(26):
        x, y = r() * W, r() * H
        body += (f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{120 + r() * 160:.0f}" ry="{60 + r() * 80:.0f}" '
                 f'fill="{["#a9d674", "#98cc66", "#c6e596"][k % 3]}" opacity="0.6"/>')
    body += ('<path d="M-20 1700 C200 1640 320 1800 520 1760 C720 1720 820 1600 980 1640" fill="none" '
             'stroke="#7cc4e8" stroke-width="70" stroke-linecap="round"/>'
             '<path d="M-20 1700 C200 1640 320 1800 520 1760 C720 1720 820 1600 980 1640" fill="none" '
             'stroke="#bfe6f7" stroke-width="14" stroke-dasharray="60 80" stroke-linecap="round"/>')
    body += '<ellipse cx="140" cy="2780" rx="110" ry="60" fill="#7cc4e8"/><ellipse cx="120" cy="2768" rx="60" ry="22" fill="#bfe6f7"/>'
    # The dirt road through every step.
    d = path_through(road_points())
    body += f'<path d="{d}" fill="none" stroke="#b48a52" stroke-width="118" stroke-linecap="round" stroke-linejoin="round"/>'
    body += f'<path d="{d}" fill="none" stroke="#e2c48f" stroke-width="96" stroke-linecap="round" stroke-linejoin="round"/>'
    # Trees and flowers scattered clear of the road.
    r = rng(11)
    for _ in range(220):
        x, y = r() * W, r() * H
        if not far_from_road(x, y, 150):
            continue
        pick = r()
        if pick < 0.45:
            body += tree(x, y, 0.55 + r() * 0.5)
        elif pick < 0.6:
            body += pine(x, y, 0.6 + r() * 0.4)
        else:
            body += f'<circle cx="{x:.0f}" cy="{y:.0f}" r="7" fill="{["#ffffff", "#ffd35c", "#f28cb1"][int(r() * 3)]}"/>'
    # The farm at the end of the road.
    body += house(W / 2 + 250, 120, 1.3, roof="#a8432a")
    write("landscape_biometano", W, H, body, defs)


def landscape_efficienza():
    defs = ('<linearGradient id="land" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5b6fc4"/>'
            '<stop offset="1" stop-color="#3a4f9e"/></linearGradient>')
    body = f'<rect width="{W}" height="{H}" fill="url(#land)"/>'
    # City blocks: pavements and little parks in a loose grid.
    r = rng(5)
    for row in range(0, H, 300):
        for col in range(0, W, 320):
            x, y = col + 20 + r() * 40, row + 20 + r() * 40
            colour = "#6f82d2" if r() < 0.7 else "#4f9a6a"
            body += f'<rect x="{x:.0f}" y="{y:.0f}" width="{240 + r() * 40:.0f}" height="{220 + r() * 40:.0f}" rx="26" fill="{colour}" opacity="0.55"/>'
    # The street through every step, with a glowing neon line down its middle.
    d = path_through(road_points())
    body += f'<path d="{d}" fill="none" stroke="#2c2f45" stroke-width="122" stroke-linecap="round" stroke-linejoin="round"/>'
    body += f'<path d="{d}" fill="none" stroke="#4a4e6a" stroke-width="100" stroke-linecap="round" stroke-linejoin="round"/>'
    body += f'<path d="{d}" fill="none" stroke="#7ff0ff" stroke-width="14" stroke-linecap="round" opacity="0.35"/>'
    body += f'<path d="{d}" fill="none" stroke="#c8fbff" stroke-width="5" stroke-linecap="round" stroke-dasharray="34 30"/>'
    # Towers, round trees and lamps clear of the street.
    r = rng(13)
    for _ in range(160):
        x, y = r() * W, r() * H
        if not far_from_road(x, y, 170):
            continue
        pick = r()
        if pick < 0.35:
            body += tower(x, y, 70 + int(r() * 3) * 18, 120 + int(r() * 4) * 46,
                          ["#8a7fd6", "#7a90e0", "#9a86c8"][int(r() * 3)], roof="#5d54a8")
        elif pick < 0.7:
            body += tree(x, y, 0.5 + r() * 0.4, leaf="#3f8f6a", light="#5fb388")
        else:
            body += (f'<g transform="translate({x:.0f},{y:.0f})"><rect x="-3" y="-40" width="6" height="50" fill="#2c2f45"/>'
                     '<circle cx="0" cy="-44" r="9" fill="#fff3b0"/><circle cx="0" cy="-44" r="22" fill="#fff3b0" opacity="0.25"/></g>')
    write("landscape_efficienza", W, H, body, defs)


# --- the scenes a won level adds (240 × 240, the ground at the bottom) ------------------------
def scene(name, body):
    write(name, 240, 240, '<ellipse cx="120" cy="214" rx="104" ry="20" fill="#00000026"/>' + body)


def digester(x, y, s, dome="#4fa046"):
    return (f'<g transform="translate({x},{y}) scale({s})"><rect x="-60" y="-30" width="120" height="60" fill="#c9ccd3"/>'
            f'<path d="M-64 -28 C-64 -96 64 -96 64 -28 Z" fill="{dome}"/><path d="M-40 -62 C-20 -80 10 -84 30 -76" stroke="#fff" '
            'stroke-width="8" fill="none" opacity="0.5" stroke-linecap="round"/></g>')


def biometano_scenes():
    scenes = [
        # Waste bins by the road: where the first load comes from.
        '<rect x="50" y="130" width="50" height="76" rx="8" fill="#6b4a2b"/><rect x="44" y="122" width="62" height="16" rx="6" fill="#8a6238"/>'
        '<rect x="120" y="130" width="50" height="76" rx="8" fill="#4fa046"/><rect x="114" y="122" width="62" height="16" rx="6" fill="#6abf5e"/>'
        '<path d="M135 150 l20 0 l-10 24 z" fill="#fff" opacity="0.8"/>',
        # The truck's depot: a shed with a green door.
        '<rect x="40" y="110" width="160" height="96" rx="8" fill="#e8d5b0"/><path d="M30 114 L120 60 L210 114 Z" fill="#8f6a45"/>'
        '<rect x="86" y="140" width="68" height="66" rx="4" fill="#4fa046"/>',
        # Ploughed fields.
        '<path d="M20 200 L70 110 H220 L190 200 Z" fill="#c79a5b"/>' + "".join(
            f'<path d="M{30 + k * 26} 200 L{78 + k * 22} 112" stroke="#a97d44" stroke-width="6"/>' for k in range(7)),
        # The tractor.
        '<rect x="70" y="120" width="90" height="50" rx="8" fill="#d9453f"/><rect x="110" y="86" width="50" height="44" rx="6" fill="#d9453f"/>'
        '<rect x="118" y="94" width="34" height="26" rx="4" fill="#9fd0ef"/><circle cx="150" cy="176" r="30" fill="#333"/>'
        '<circle cx="150" cy="176" r="12" fill="#ccc"/><circle cx="82" cy="184" r="20" fill="#333"/><circle cx="82" cy="184" r="8" fill="#ccc"/>',
        # The red barn.
        '<rect x="50" y="100" width="140" height="106" fill="#c0392b"/><path d="M40 104 L120 44 L200 104 Z" fill="#8e2a20"/>'
        '<rect x="96" y="140" width="48" height="66" fill="#f3e2c3"/><path d="M96 140 L144 206 M144 140 L96 206" stroke="#c0392b" stroke-width="6"/>',
        # Hay bales.
        '<circle cx="80" cy="170" r="38" fill="#e9c46a"/><circle cx="80" cy="170" r="22" fill="none" stroke="#c9a24a" stroke-width="6"/>'
        '<circle cx="160" cy="176" r="32" fill="#e9c46a"/><circle cx="160" cy="176" r="18" fill="none" stroke="#c9a24a" stroke-width="6"/>'
        '<circle cx="120" cy="124" r="30" fill="#f0d27e"/><circle cx="120" cy="124" r="16" fill="none" stroke="#c9a24a" stroke-width="6"/>',
        # The digester.
        digester(120, 176, 1.2),
        # The gas pipe's marker posts and the grid station.
        '<rect x="120" y="110" width="90" height="96" rx="8" fill="#2c6fb7"/><rect x="132" y="124" width="66" height="20" rx="4" fill="#9fd0ef"/>'
        + "".join(f'<rect x="{30 + k * 28}" y="{150 - k * 4}" width="12" height="{56 + k * 4}" rx="4" fill="#f0b429"/>' for k in range(3)),
        # Cows.
        '<g transform="translate(80,160)"><ellipse cx="0" cy="0" rx="46" ry="28" fill="#fff"/><circle cx="42" cy="-14" r="18" fill="#fff"/>'
        '<ellipse cx="-10" cy="-6" rx="14" ry="10" fill="#333"/><rect x="-30" y="20" width="10" height="26" fill="#fff"/><rect x="20" y="20" width="10" height="26" fill="#fff"/></g>'
        '<g transform="translate(170,186) scale(0.75)"><ellipse cx="0" cy="0" rx="46" ry="28" fill="#fff"/><circle cx="42" cy="-14" r="18" fill="#fff"/>'
        '<ellipse cx="8" cy="4" rx="16" ry="10" fill="#6b4a2b"/><rect x="-30" y="20" width="10" height="26" fill="#fff"/><rect x="20" y="20" width="10" height="26" fill="#fff"/></g>',
        # The filling station.
        '<rect x="40" y="80" width="160" height="20" rx="6" fill="#4fa046"/><rect x="56" y="100" width="12" height="106" fill="#ccc"/>'
        '<rect x="172" y="100" width="12" height="106" fill="#ccc"/><rect x="100" y="140" width="40" height="66" rx="6" fill="#2c6fb7"/>'
        '<rect x="108" y="150" width="24" height="16" rx="3" fill="#9fd0ef"/>',
        # Compost heaps.
        '<path d="M30 206 C40 140 110 140 120 206 Z" fill="#6b4a2b"/><path d="M110 206 C120 120 200 120 214 206 Z" fill="#7d5a36"/>'
        '<circle cx="70" cy="170" r="8" fill="#6abf5e"/><circle cx="160" cy="160" r="9" fill="#e67e22"/>',
        # The biomethane plant: two domes and a flag.
        digester(80, 186, 0.8) + digester(166, 186, 0.8, "#3e8a34")
        + '<rect x="116" y="40" width="6" height="110" fill="#555"/><path d="M122 44 L176 60 L122 76 Z" fill="#f08a24"/>',
    ]
    for n, body in enumerate(scenes, 1):
        scene(f"scene_biometano_{n}", body)


def efficienza_scenes():
    def home(lit=False, roof="#5d54a8", extra=""):
        return house(120, 140, 1.3, wall="#e9e4ff", roof=roof, lit=lit) + extra

    scenes = [
        home(roof="#c0532f"),
        # An LED lamp post.
        '<rect x="112" y="60" width="16" height="146" rx="6" fill="#2c2f45"/><rect x="92" y="48" width="56" height="18" rx="8" fill="#2c2f45"/>'
        '<ellipse cx="120" cy="70" rx="26" ry="10" fill="#e8fbff"/><path d="M94 72 L60 200 H180 L146 72 Z" fill="#e8fbff" opacity="0.22"/>',
        # Street lamps in the rain.
        "".join(f'<g transform="translate({x},0)"><rect x="-5" y="80" width="10" height="126" fill="#2c2f45"/>'
                f'<circle cx="0" cy="76" r="14" fill="#fff3b0"/><circle cx="0" cy="76" r="30" fill="#fff3b0" opacity="0.25"/></g>'
                for x in (70, 170)) + "".join(f'<path d="M{30 + k * 30} {40 + (k % 3) * 30} l-8 22" stroke="#9fd0ef" stroke-width="4"/>'
                                              for k in range(7)),
        # Curtains open to the sun.
        home(extra='<circle cx="196" cy="50" r="30" fill="#ffd35c"/><circle cx="196" cy="50" r="44" fill="#ffd35c" opacity="0.3"/>'),
        # A power strip with its switch off.
        '<rect x="40" y="150" width="160" height="50" rx="14" fill="#f5f5f5" stroke="#2c2f45" stroke-width="6"/>'
        + "".join(f'<circle cx="{80 + k * 36}" cy="175" r="9" fill="#2c2f45"/>' for k in range(3))
        + '<rect x="176" y="160" width="16" height="30" rx="4" fill="#d9453f"/>',
        # A cosy house with a sweater on the line.
        home(roof="#8a5a9e", extra='<path d="M10 70 H230" stroke="#555" stroke-width="3"/>'
             '<path d="M150 70 h44 l10 16 h-10 v30 h-44 v-30 h-10 z" fill="#d9453f"/>'),
        # Solar panels and a thick, insulated wall.
        home(roof="#2c2f45", extra='<path d="M70 104 L120 66 L170 104 Z" fill="#2c6fb7"/>'
             '<path d="M86 92 L154 92 M100 80 L140 80" stroke="#9fd0ef" stroke-width="3"/>'),
        # The energy label: class A on top.
        '<rect x="60" y="40" width="120" height="166" rx="12" fill="#fff" stroke="#2c2f45" stroke-width="6"/>'
        + "".join(f'<rect x="76" y="{58 + k * 20}" width="{40 + k * 12}" height="14" rx="4" fill="{c}"/>'
                  for k, c in enumerate(["#1e9e4a", "#5fb83a", "#bcd630", "#f4e12b", "#f4a623", "#e8602c", "#d9253f"])),
        # A quick shower.
        '<rect x="60" y="60" width="120" height="146" rx="10" fill="#d7f0fb" stroke="#9fd0ef" stroke-width="6"/>'
        '<path d="M150 60 V40 H110" stroke="#888" stroke-width="8" fill="none"/><circle cx="110" cy="52" r="14" fill="#888"/>'
        + "".join(f'<path d="M{96 + k * 9} 70 l-4 60" stroke="#4aa3df" stroke-width="4"/>' for k in range(4)),
        # Snow on the roofs, windows wide open for a moment.
        house(120, 140, 1.3, wall="#e9e4ff", roof="#ffffff", lit=True)
        + "".join(f'<circle cx="{20 + k * 34}" cy="{30 + (k % 3) * 26}" r="5" fill="#fff"/>' for k in range(7)),
        # A pot with its lid on, steaming.
        '<rect x="50" y="130" width="140" height="76" rx="14" fill="#d9453f"/><rect x="40" y="118" width="160" height="20" rx="10" fill="#a8322c"/>'
        '<rect x="108" y="104" width="24" height="16" rx="6" fill="#a8322c"/>'
        '<path d="M90 96 C80 80 100 70 90 54 M150 96 C140 80 160 70 150 54" stroke="#fff" stroke-width="6" fill="none" opacity="0.7"/>',
        # The heat pump beside the house.
        home(roof="#5d54a8", lit=True, extra='<rect x="170" y="150" width="60" height="56" rx="8" fill="#dfe4ea" stroke="#8a94a3" stroke-width="4"/>'
             '<circle cx="200" cy="178" r="18" fill="none" stroke="#8a94a3" stroke-width="5"/>'),
    ]
    for n, body in enumerate(scenes, 1):
        scene(f"scene_efficienza_{n}", body)


def current_halo():
    # The ring around the level to play next: a warm glow with a bright rim, drawn behind its
    # button, which it shows a little around the edge.
    defs = ('<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0.55" stop-color="#fff3b0" stop-opacity="0.95"/>'
            '<stop offset="0.78" stop-color="#ffd35c" stop-opacity="0.6"/><stop offset="1" stop-color="#ffd35c" stop-opacity="0"/></radialGradient>')
    write("current_halo", 256, 256, '<circle cx="128" cy="128" r="128" fill="url(#glow)"/>'
          '<circle cx="128" cy="128" r="86" fill="none" stroke="#ffffff" stroke-width="10"/>', defs)


def level_locked():
    # A locked level's face: grey stone with a soft rim and a padlock under where the number sits.
    defs = ('<linearGradient id="stone" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#b9bec8"/>'
            '<stop offset="1" stop-color="#7d8596"/></linearGradient>')
    body = ('<circle cx="128" cy="124" r="116" fill="#5e6575"/><circle cx="128" cy="118" r="104" fill="url(#stone)"/>'
            '<ellipse cx="128" cy="72" rx="70" ry="34" fill="#ffffff" opacity="0.18"/>'
            '<g transform="translate(128 176)"><path d="M-22 -6 V-20 C-22 -36 -10 -44 0 -44 C10 -44 22 -36 22 -20 V-6" '
            'fill="none" stroke="#4a505e" stroke-width="9" stroke-linecap="round"/>'
            '<rect x="-32" y="-10" width="64" height="46" rx="10" fill="#4a505e"/>'
            '<circle cx="0" cy="8" r="7" fill="#b9bec8"/><rect x="-3" y="10" width="6" height="14" rx="2" fill="#b9bec8"/></g>')
    write("level_locked", 256, 256, body, defs)


if __name__ == "__main__":
    level_locked()
    current_halo()
    landscape_biometano()
    landscape_efficienza()
    biometano_scenes()
    efficienza_scenes()
