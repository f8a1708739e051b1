#!/usr/bin/env python3
# Writes the keyboard panel: the 126 keys of the picture at their places.
# Usage: scripts/skin/keyboard_panel.py skin/XML/DeviceXml/keyboarddevice.xml
import sys
from xml.sax.saxutils import escape

U = 31          # one key unit in pixels
GAP = 3         # space between caps
PAD = 11        # case border around the key area
X0 = 1.25       # main block (after the macro column)
NAV = X0 + 15.25
NUM = NAV + 3.25
R = [0, 1.3, 2.3, 3.3, 4.3, 5.3]  # row tops in units

keys = {}  # position -> (x, y, w, h, legend, kind)


def key(p, x, y, legend, w=1.0, h=1.0, kind=None):
    assert p not in keys, p
    keys[p] = (x, y, w, h, legend, kind)


# Top row: logo, Esc, F-keys, print block, media keys.
key(125, 0, R[0], "", kind="logo")
key(0, X0, R[0], "Esc")
for i in range(4):
    key(1 + i, X0 + 2 + i, R[0], "F%d" % (1 + i))
    key(5 + i, X0 + 6.5 + i, R[0], "F%d" % (5 + i))
    key(9 + i, X0 + 11 + i, R[0], "F%d" % (9 + i))
key(13, NAV, R[0], "PrtSc")
key(14, NAV + 1, R[0], "ScrLk")
key(15, NAV + 2, R[0], "Pause")
key(16, NAV, R[0], "", kind="hidden")
key(17, NUM, R[0], "", kind="icon:icon_prev")
key(18, NUM + 1, R[0], "", kind="icon:icon_play")
key(19, NUM + 2, R[0], "", kind="icon:icon_next")
key(20, NUM + 3, R[0], "", kind="icon:icon_light")

# Macro column.
for i in range(5):
    key(120 + i, 0, R[1 + i], "M%d" % (i + 1))

# Number row.
key(21, X0, R[1], "~\n`")
for i, pair in enumerate(["!\n1", "@\n2", "#\n3", "$\n4", "%\n5", "^\n6", "&\n7", "*\n8",
                          "(\n9", ")\n0"]):
    key(22 + i, X0 + 1 + i, R[1], pair)
key(32, X0 + 11, R[1], "_\n-")
key(33, X0 + 12, R[1], "+\n=")
key(34, X0 + 13, R[1], "Backspace", w=2)
key(101, X0 + 13, R[1], "\u00a5", kind="hidden")
key(35, NAV, R[1], "Ins")
key(36, NAV + 1, R[1], "Home")
key(37, NAV + 2, R[1], "PgUp")
key(38, NUM, R[1], "Num")
key(39, NUM + 1, R[1], "/")
key(40, NUM + 2, R[1], "*")
key(41, NUM + 3, R[1], "-")

# Top letter row.
key(42, X0, R[2], "Tab", w=1.5)
for i, c in enumerate("QWERTYUIOP"):
    key(43 + i, X0 + 1.5 + i, R[2], c)
key(53, X0 + 11.5, R[2], "{\n[")
key(54, X0 + 12.5, R[2], "}\n]")
key(55, X0 + 13.5, R[2], "|\n\\", w=1.5)
key(56, NAV, R[2], "Del")
key(57, NAV + 1, R[2], "End")
key(58, NAV + 2, R[2], "PgDn")
key(59, NUM, R[2], "7")
key(60, NUM + 1, R[2], "8")
key(61, NUM + 2, R[2], "9")
key(119, NUM + 3, R[2], "+", h=2)

# Home row.
key(63, X0, R[3], "Caps", w=1.75)
for i, c in enumerate("ASDFGHJKL"):
    key(64 + i, X0 + 1.75 + i, R[3], c)
key(73, X0 + 10.75, R[3], ":\n;")
key(74, X0 + 11.75, R[3], "\"\n'")
key(75, X0 + 12.75, R[3], "Enter", w=2.25)
key(62, X0 + 12.75, R[3], "#", kind="hidden")  # the ISO board's key left of Enter
key(76, NUM, R[3], "4")
key(77, NUM + 1, R[3], "5")
key(78, NUM + 2, R[3], "6")

# Bottom letter row.
key(84, X0, R[4], "Shift", w=2.25)
key(102, X0 + 1.25, R[4], "\\", kind="hidden")  # the ISO board's key right of Shift
for i, c in enumerate(["Z", "X", "C", "V", "B", "N", "M", "<\n,", ">\n.", "?\n/"]):
    key(85 + i, X0 + 2.25 + i, R[4], c)
key(95, X0 + 12.25, R[4], "Shift", w=2.75)
key(100, X0 + 12.25, R[4], "\u308d", kind="hidden")
key(104, NAV, R[4], "", kind="hidden")
key(96, NAV + 1, R[4], "", kind="icon:icon_up")
key(97, NUM, R[4], "1")
key(98, NUM + 1, R[4], "2")
key(99, NUM + 2, R[4], "3")
key(118, NUM + 3, R[4], "Enter", h=2)

# Space row.
mods = [(105, "Ctrl"), (106, "Win"), (107, "Alt")]
for i, (p, t) in enumerate(mods):
    key(p, X0 + 1.25 * i, R[5], t, w=1.25)
key(108, X0 + 3.75, R[5], "", w=6.25)
key(80, X0 + 3.75, R[5], "", kind="hidden")   # the Japanese board's keys beside Space
key(79, X0 + 8.75, R[5], "", kind="hidden")
key(83, X0 + 9.0, R[5], "", kind="hidden")
key(81, X0 + 8.75, R[5], "", kind="hidden")   # the Korean board's
key(82, X0 + 3.75, R[5], "", kind="hidden")
key(109, X0 + 10, R[5], "Alt", w=1.25)
key(110, X0 + 11.25, R[5], "Fn", w=1.25)
key(111, X0 + 12.5, R[5], "", w=1.25, kind="icon:icon_menu")
key(112, X0 + 13.75, R[5], "Ctrl", w=1.25)
key(113, NAV, R[5], "", kind="icon:icon_left")
key(114, NAV + 1, R[5], "", kind="icon:icon_down")
key(115, NAV + 2, R[5], "", kind="icon:icon_right")
key(116, NUM, R[5], "0", w=2)
key(117, NUM + 2, R[5], ".")
key(103, NUM + 2, R[5], ",", kind="hidden")

assert sorted(keys) == list(range(126)), [p for p in range(126) if p not in keys]

WIDTH = PAD * 2 + round((NUM + 4) * U) - GAP
HEIGHT = PAD * 2 + round(6.3 * U) - GAP


def prop(name, value, dynamic=True):
    sd = ' stdset="0"' if dynamic else ""
    return '<property name="%s"%s><string notr="true">%s</string></property>' % (
        name, sd, escape(value, {'"': "&quot;"}))


CAP = "file='keyboard/%s.svg' corner='7,7,7,9'"


def key_xml(p):
    x, y, w, h, legend, kind = keys[p]
    px = PAD + round(x * U)
    py = PAD + round(y * U)
    pw = round(w * U) - GAP
    ph = round(h * U) - GAP
    out = []
    out.append('<widget class="DeviceKeyButton" name="key_%d">' % p)
    out.append('<property name="geometry"><rect><x>%d</x><y>%d</y><width>%d</width>'
               '<height>%d</height></rect></property>' % (px, py, pw, ph))
    if kind == "hidden":
        out.append('<property name="visible"><bool>false</bool></property>')
    out.append('<property name="cursor"><cursorShape>PointingHandCursor</cursorShape></property>')
    if legend:
        out.append('<property name="text"><string notr="true">%s</string></property>'
                   % escape(legend.replace("&", "&&")).replace("\n", "&#10;"))
    out.append(prop("userdata", "light_%d" % p))
    if kind == "logo":
        out.append(prop("normalimage", "keyboard/logo_badge.svg"))
        out.append(prop("lightimage", "keyboard/logo_light.svg"))
    else:
        out.append(prop("normalimage", CAP % "keycap"))
        out.append(prop("hotimage", CAP % "keycap_hot"))
        out.append(prop("pushedimage", CAP % "keycap_pushed"))
        out.append(prop("focusedimage", CAP % "keycap_focus"))
        out.append(prop("disabledimage", CAP % "keycap_disabled"))
        out.append(prop("lightimage", CAP % "key_light"))
    if kind and kind.startswith("icon:"):
        # A 14-pixel glyph on the cap's face (the cap's lip is at the bottom).
        cx = pw // 2
        cy = (ph - 3) // 2
        out.append(prop("foreimage", "file='keyboard/%s.svg' dest='%d,%d,%d,%d'"
                        % (kind[5:], cx - 7, cy - 7, cx + 7, cy + 7)))
    if legend and len(legend) == 1:
        out.append('<property name="fontid" stdset="0"><number>8</number></property>')
    else:
        out.append('<property name="fontid" stdset="0"><number>10</number></property>')
    out.append('<property name="role" stdset="0"><string notr="true">keycap</string></property>')
    out.append('</widget>')
    return "\n".join(out)


def hbox(name, spacing, margins=(0, 0, 0, 0)):
    l, t, r, b = margins
    return ('<layout class="QHBoxLayout" name="%s"><property name="spacing"><number>%d</number>'
            '</property><property name="leftMargin"><number>%d</number></property>'
            '<property name="topMargin"><number>%d</number></property>'
            '<property name="rightMargin"><number>%d</number></property>'
            '<property name="bottomMargin"><number>%d</number></property>' %
            (name, spacing, l, t, r, b))


def vbox(name, spacing, margins=(0, 0, 0, 0)):
    return hbox(name, spacing, margins).replace("QHBoxLayout", "QVBoxLayout", 1)


def label(name, key, role=None, fontid=None):
    s = '<widget class="QLabel" name="%s">%s' % (name, prop("textkey", key))
    if role:
        s += prop("role", role)
    if fontid is not None:
        s += '<property name="fontid" stdset="0"><number>%d</number></property>' % fontid
    return s + "</widget>"


def option(cls, name, text=None, key=None):
    s = '<widget class="%s" name="%s">' % (cls, name)
    s += '<property name="cursor"><cursorShape>PointingHandCursor</cursorShape></property>'
    if text is not None:
        s += '<property name="text"><string notr="true">%s</string></property>' % escape(text)
    if key is not None:
        s += prop("textkey", key)
    return s + "</widget>"


def item(x):
    return "<item>%s</item>" % x


def spacer(name, horizontal=False):
    return ('<item><spacer name="%s"><property name="orientation"><enum>Qt::%s</enum>'
            '</property><property name="sizeHint" stdset="0"><size><width>0</width>'
            '<height>0</height></size></property></spacer></item>'
            % (name, "Horizontal" if horizontal else "Vertical"))


def page_card(name):
    return ('<widget class="QWidget" name="%s">%s</widget>' % (name, prop("role", "pagecard")))


# The settings page, compact so the panel fits with the profile actions open:
# on the left the polling rate and the lock switches, on the right key repeat
# (rate, delay and a box to try them).
def radio_box(name, layout_name, prefix, texts, spacing):
    s = '<widget class="QWidget" name="%s">' % name + hbox(layout_name, spacing)
    for i, t in enumerate(texts):
        s += item(option("QRadioButton", "%s%d" % (prefix, i), text=t))
    return s + "</layout></widget>"


def grid(name, cells):
    s = ('<layout class="QGridLayout" name="%s">'
         '<property name="horizontalSpacing"><number>14</number></property>'
         '<property name="verticalSpacing"><number>8</number></property>' % name)
    for (row, column, span), widget in cells:
        s += '<item row="%d" column="%d" colspan="%d">%s</item>' % (row, column, span, widget)
    return s + "</layout>"


# Three columns: polling rate, the lock switches, key repeat.
polling = grid("kb_polling_grid", [
    ((0, 0, 2), label("kb_polling_title", "kb_polling_rate_text", "secondary")),
] + [((1 + i // 2, i % 2, 1), option("QRadioButton", "polling_rate_option_%d" % i, text=hz))
     for i, hz in enumerate(["125 Hz", "250 Hz", "500 Hz", "1000 Hz"])])
# Radio buttons are exclusive per parent: each choice has a box of its own.
polling = ('<widget class="QWidget" name="kb_polling_box">' + polling + "</widget>")

locks = grid("kb_lock_grid", [
    ((0, 0, 2), label("kb_lock_title", "kb_keys_text", "secondary")),
    ((1, 0, 1), option("QCheckBox", "winlockflag_option", key="kb_winlock_text")),
    ((1, 1, 1), option("QCheckBox", "wflag_option", key="kb_wflag_text")),
    ((2, 0, 2), option("QCheckBox", "6flag_option", key="kb_6key_text")),
])

try_row = hbox("kb_repeat_try_row", 8)
try_row += item('<widget class="QLineEdit" name="repeat_input_richedit">'
                '<property name="minimumSize"><size><width>80</width><height>28</height></size>'
                '</property><property name="maximumSize"><size><width>16777215</width>'
                '<height>28</height></size></property>' +
                prop("tooltipkey", "Repeat_input_text") + '</widget>')
try_row += item('<widget class="QPushButton" name="reset_repeat_btn">'
                '<property name="cursor"><cursorShape>PointingHandCursor</cursorShape></property>'
                '<property name="minimumSize"><size><width>0</width><height>28</height></size>'
                '</property><property name="maximumSize"><size><width>16777215</width>'
                '<height>28</height></size></property>' +
                prop("textkey", "kb_repeat_clear_text") + '</widget>')
try_row += ('<item><widget class="QLabel" name="text_test">'
            '<property name="visible"><bool>false</bool></property></widget></item>')
try_row += "</layout>"

repeat = grid("kb_repeat_grid", [
    ((0, 0, 1), label("kb_repeat_rate_label", "kb_repeat_rate_text", "secondary")),
    ((0, 1, 1), '<widget class="QSlider" name="repeat_rate_slider">'
                '<property name="orientation"><enum>Qt::Horizontal</enum></property>'
                '<property name="minimum"><number>0</number></property>'
                '<property name="maximum"><number>31</number></property>'
                '<property name="minimumSize"><size><width>110</width><height>20</height></size>'
                '</property></widget>'),
    ((1, 0, 1), '<widget class="QLabel" name="repeat_delay_time_label1">' +
                prop("textkey", "Repeat_Delay_Time") + prop("role", "secondary") + '</widget>'),
    ((1, 1, 1), radio_box("kb_repeat_delay_box", "kb_repeat_delay_choices",
                          "repeat_delay_check_", ["1", "2", "3", "4"], 10)),
    ((2, 0, 2), try_row),
])

settings = ('<widget class="QWidget" name="keyboard_setting_page">' + prop("role", "pagecard") +
            hbox("keyboard_setting_layout", 24, (16, 8, 16, 8)) +
            item(polling) + "<item>" + locks + "</item>" + "<item>" + repeat + "</item>" +
            "</layout></widget>")

function_switch = ('<widget class="QStackedWidget" name="device_function_switch">' +
                   '<widget class="LightSetControlWideUI" name="LightControlItem"/>' + page_card("MacroControlItem") +
                   page_card("keyboard_function_page_2") + settings + "</widget>")
key_function_switch = ('<widget class="QStackedWidget" name="device_key_function_switch">' +
                       '<widget class="QWidget" name="keyboard_key_function_page_0">' +
                       vbox("keyboard_key_function_page_0_layout", 0) + item(function_switch) +
                       "</layout></widget>" + '<widget class="KeySetControlUI" name="KeySetControlItem"/>' +
                       page_card("keyboard_key_function_page_2") + "</widget>")

# Key caps of the picture: no frame of the style's own, the cap images do it.
panel_style = ("omni--CDeviceKeyButtonUI { background: transparent; border: none; padding: 0px;"
               " color: #E4E6EC; }"
               " omni--CDeviceKeyButtonUI:disabled { color: #5B5E68; }")

picture = ('<widget class="SelectPanel" name="keyboard_device_key_light">'
           '<property name="minimumSize"><size><width>%d</width><height>%d</height></size>'
           '</property><property name="maximumSize"><size><width>%d</width><height>%d'
           '</height></size></property>' % (WIDTH, HEIGHT, WIDTH, HEIGHT) +
           '<property name="styleSheet"><string notr="true">%s</string></property>'
           % escape(panel_style) +
           prop("bkimage", "file='keyboard/case.svg' corner='16,16,16,16'") +
           "\n".join(key_xml(p) for p in sorted(keys)) + "</widget>")

doc = ('<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n'
       '<class>QelvanorKeyboardDevice</class>\n'
       '<widget class="QWidget" name="keyboard_device">' +
       prop("skinclass", "QelvanorKeyboardDevice") +
       vbox("keyboard_device_layout", 0) +
       item('<widget class="DeviceProfileUI" name="DeviceProfileItem"></widget>') +
       "<item>" + vbox("keyboard_device_body", 6, (16, 6, 16, 8)) +
       "<item>" + hbox("keyboard_picture_row", 0) + spacer("keyboard_picture_left", True) +
       item(picture) + spacer("keyboard_picture_right", True) + "</layout></item>" +
       item(key_function_switch) +
       "</layout></item></layout></widget>\n"
       '<customwidgets>'
       '<customwidget><class>DeviceProfileUI</class><extends>QWidget</extends><header></header>'
       '</customwidget>'
       '<customwidget><class>SelectPanel</class><extends>QWidget</extends><header></header>'
       '<container>1</container></customwidget>'
       '<customwidget><class>DeviceKeyButton</class><extends>QPushButton</extends>'
       '<header></header></customwidget>'
       '</customwidgets>\n<resources/>\n<connections/>\n</ui>\n')

# One line per property, widgets and layouts indented by depth.
import re
tokens = re.findall(r"<[^>]+>|[^<]+", doc)
lines, depth, i = [], 0, 0
while i < len(tokens):
    t = tokens[i]
    if not t.strip():
        i += 1
        continue
    if t.startswith("<?") or t.startswith("<ui") or t == "</ui>":
        lines.append(t.strip())
        i += 1
        continue
    name = re.match(r"</?([A-Za-z]+)", t)
    name = name.group(1) if name else ""
    if name in ("property", "class", "customwidget", "spacer") and not t.startswith("</"):
        # Everything up to the matching close tag on one line.
        j, nest = i, 0
        while True:
            tj = tokens[j]
            if re.match(r"<%s[ >]" % name, tj) and not tj.endswith("/>"):
                nest += 1
            elif tj == "</%s>" % name:
                nest -= 1
            if nest == 0:
                break
            j += 1
        lines.append(" " * depth + "".join(x.strip("\n") if not x.startswith("<") else x
                                           for x in tokens[i:j + 1]))
        i = j + 1
        continue
    if t.startswith("</"):
        depth -= 1
        lines.append(" " * depth + t)
    elif t.endswith("/>"):
        lines.append(" " * depth + t)
    else:
        lines.append(" " * depth + t)
        depth += 1
    i += 1
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(lines) + "\n")
print("panel %dx%d, %d keys" % (WIDTH, HEIGHT, len(keys)))
