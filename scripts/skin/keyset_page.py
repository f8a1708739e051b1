#!/usr/bin/env python3
# Writes the key assignment page: the function list on the left, the
# controls of the chosen function in the middle, the actions on the right.
# Usage: scripts/skin/keyset_page.py skin/XML/CustomControlXML/KeySetControl.xml
#        scripts/skin/keyset_page.py --narrow skin/XML/CustomControlXML/KeySetControlNarrow.xml
# The narrow page (beside the mouse's picture) stacks the function list, the
# controls and the actions, and wraps the wide rows.
import sys
from xml.sax.saxutils import escape


def prop(name, value, dynamic=True):
    sd = ' stdset="0"' if dynamic else ""
    return '<property name="%s"%s><string notr="true">%s</string></property>' % (
        name, sd, escape(value, {'"': "&quot;"}))


def size(which, w, h):
    return '<property name="%s"><size><width>%d</width><height>%d</height></size></property>' % (
        which, w, h)


def box(kind, name, spacing, margins=(0, 0, 0, 0)):
    l, t, r, b = margins
    return ('<layout class="%s" name="%s"><property name="spacing"><number>%d</number></property>'
            '<property name="leftMargin"><number>%d</number></property>'
            '<property name="topMargin"><number>%d</number></property>'
            '<property name="rightMargin"><number>%d</number></property>'
            '<property name="bottomMargin"><number>%d</number></property>' %
            (kind, name, spacing, l, t, r, b))


def item(x):
    return "<item>%s</item>" % x


def stretch(name, horizontal=False):
    return ('<item><spacer name="%s"><property name="orientation"><enum>Qt::%s</enum></property>'
            '<property name="sizeHint" stdset="0"><size><width>0</width><height>0</height></size>'
            '</property></spacer></item>' % (name, "Horizontal" if horizontal else "Vertical"))


def label(name, key, role=None):
    return ('<widget class="QLabel" name="%s">%s%s</widget>' %
            (name, prop("textkey", key), prop("role", role) if role else ""))


def combo(name, width=200, tip=None):
    return ('<widget class="QComboBox" name="%s"><property name="cursor"><cursorShape>'
            'PointingHandCursor</cursorShape></property>%s%s</widget>' %
            (name, size("minimumSize", width, 30), prop("tooltipkey", tip) if tip else ""))


def edit(name, width=64, maxvalue=None, readonly=False, tip=None):
    s = '<widget class="QLineEdit" name="%s">%s' % (name, size("minimumSize", width, 30))
    s += size("maximumSize", width, 30)
    if maxvalue is not None:
        s += prop("numberonly", "true") + prop("minvalue", "0") + prop("maxvalue", str(maxvalue))
    if readonly:
        s += '<property name="readOnly"><bool>true</bool></property>'
        s += '<property name="alignment"><set>Qt::AlignCenter</set></property>'
    if tip:
        s += prop("tooltipkey", tip)
    return s + "</widget>"


narrow = len(sys.argv) > 2 and sys.argv[1] == "--narrow"
out_path = sys.argv[-1]


def button(name, key, role):
    return ('<widget class="QPushButton" name="%s"><property name="cursor"><cursorShape>'
            'PointingHandCursor</cursorShape></property>%s%s%s</widget>' %
            (name, size("minimumSize", 104 if narrow else 148, 30), prop("textkey", key),
             prop("role", role) if role else ""))


def field(name, key, control):
    """A caption above its control."""
    return item('<widget class="QWidget" name="%s">' % name + box("QVBoxLayout", name + "_box", 4) +
                item(label(name + "_label", key, "secondary")) + item(control) + "</layout></widget>")


def page(index, rows):
    s = ('<widget class="QWidget" name="keyset_tab_%d">' % index +
         box("QVBoxLayout", "keyset_tab_%d_box" % index, 10, (0, 2, 0, 0)))
    for r in rows:
        s += r
    return s + stretch("keyset_tab_%d_stretch" % index) + "</layout></widget>"


def row(name, fields):
    return (item('<widget class="QWidget" name="%s">' % name + box("QHBoxLayout", name + "_box", 14) +
                 "".join(fields) + stretch(name + "_stretch", True) + "</layout></widget>"))


def motion(kind):
    fields = [
        field("keyset_%s_direction" % kind, "keyset_direction_text",
              combo("keyset_mouse%s_combo" % kind, 120)),
        field("keyset_%s_num" % kind, "keyset_count_text",
              edit("keyset_mouse%s_num_edit" % kind, 64, 127)),
        field("keyset_%s_delay" % kind, "keyset_delay_text",
              edit("keyset_mouse%s_delay_edit" % kind, 64, 15)),
        field("keyset_%s_speed" % kind, "keyset_speed_text",
              edit("keyset_mouse%s_speed_edit" % kind, 64, 15)),
    ]
    if narrow:
        return [row("keyset_%s_row" % kind, fields[:2]), row("keyset_%s_row_2" % kind, fields[2:])]
    return [row("keyset_%s_row" % kind, fields)]


modifiers = ('<widget class="QWidget" name="keyset_modifier_row">' +
             box("QHBoxLayout", "keyset_modifier_box", 12) +
             "".join(item('<widget class="QRadioButton" name="key_ComBox_check_%d">'
                          '<property name="cursor"><cursorShape>PointingHandCursor</cursorShape>'
                          '</property>%s</widget>' % (i, prop("textkey", "key_ComBox_check_%d_text" % i)))
                     for i in range(5)) +
             stretch("keyset_modifier_stretch", True) + "</layout></widget>")

macro_fields = [
    field("keyset_macro_name", "keyset_function_9", combo("keyset_macro_combo", 150)),
    field("keyset_macro_mode", "keyset_macro_mode_text", combo("keyset_macro_over_combo", 150)),
    item('<widget class="QWidget" name="keyset_macro_cycle_layout">' +
         box("QVBoxLayout", "keyset_macro_cycle_box", 4) +
         item(label("keyset_macro_cycle_label", "keyset_count_text", "secondary")) +
         item(edit("keyset_macro_cycle_edit", 64, 255)) + "</layout></widget>"),
]
macro_rows = ([row("keyset_macro_row", macro_fields[:2]), row("keyset_macro_row_2", macro_fields[2:])]
              if narrow else [row("keyset_macro_row", macro_fields)])

pages = [
    page(0, [item(label("keyset_factory_hint", "keyset_factory_hint", "secondary"))]),
    page(1, [field("keyset_mousekey", "keyset_function_1", combo("keyset_mousekey_combo"))]),
    page(2, motion("swing")),
    page(3, motion("wheel")),
    page(4, [field("keyset_mousedpi", "keyset_function_4", combo("keyset_mousedpi_combo"))]),
    page(5, [row("keyset_fire_row", [
        field("keyset_fire_interval", "keyset_interval_text",
              edit("keyset_mousefire_interval_edit", 72, 255)),
        field("keyset_fire_num", "keyset_shots_text", edit("keyset_mousefire_num_edit", 72, 255)),
    ])]),
    page(6, [field("keyset_keyboard", "keyset_key_capture_text",
                   edit("keyset_keyboard_text_edit", 220, readonly=True,
                        tip="keyset_key_capture_tip")),
             item(modifiers)]),
    page(7, [field("keyset_media", "keyset_function_7", combo("keyset_media_combo"))]),
    page(8, [field("keyset_system", "keyset_function_8", combo("keyset_system_combo"))]),
    page(9, macro_rows),
    page(10, [field("keyset_gun", "keyset_function_10", combo("keyset_gunkey_combo"))]),
    page(11, [field("keyset_combokey", "keyset_function_11", combo("keyset_combokey_combo"))]),
]

if narrow:
    left = ('<widget class="QWidget" name="keyset_function_column">' +
            box("QHBoxLayout", "keyset_function_box", 12) +
            item(label("keyset_title", "keyset_title_text", "title")) +
            item(combo("keyset_function_combo", 200, "keyset_function_tip")) +
            stretch("keyset_function_stretch", True) + "</layout></widget>")
else:
    left = ('<widget class="QWidget" name="keyset_function_column">' + size("minimumSize", 200, 0) +
            size("maximumSize", 200, 16777215) + box("QVBoxLayout", "keyset_function_box", 6) +
            item(label("keyset_title", "keyset_title_text", "title")) +
            item(combo("keyset_function_combo", 200, "keyset_function_tip")) +
            stretch("keyset_function_stretch") + "</layout></widget>")
middle = ('<widget class="QStackedWidget" name="function_switch_tablayout">' + "".join(pages) +
          "</widget>")
if narrow:
    right = ('<widget class="QWidget" name="keyset_action_column">' +
             box("QGridLayout", "keyset_action_box", 8) +
             '<item row="0" column="0">%s</item>' % button("key_butt_keydefalut", "key_butt_keydefalut_text", None) +
             '<item row="0" column="1">%s</item>' % button("key_butt_keycancel", "key_butt_keycancel_text", None) +
             '<item row="0" column="2">%s</item>' % button("key_butt_keysave", "key_butt_keysave_text", None) +
             '<item row="1" column="1" colspan="2">%s</item>' %
             button("key_butt_prosave", "key_butt_prosave_text", "primary") +
             "</layout></widget>")
    body = (box("QVBoxLayout", "keyset_layout_box", 14, (16, 12, 16, 14)) +
            item(left) + item(middle) + item(right) + "</layout></widget>")
else:
    right = ('<widget class="QWidget" name="keyset_action_column">' +
             box("QVBoxLayout", "keyset_action_box", 8) +
             item(button("key_butt_keydefalut", "key_butt_keydefalut_text", None)) +
             item(button("key_butt_keycancel", "key_butt_keycancel_text", None)) +
             item(button("key_butt_keysave", "key_butt_keysave_text", None)) +
             stretch("keyset_action_stretch") +
             item(button("key_butt_prosave", "key_butt_prosave_text", "primary")) +
             "</layout></widget>")
    body = (box("QHBoxLayout", "keyset_layout_box", 24, (18, 12, 18, 12)) +
            item(left) + item(middle) + item(right) + "</layout></widget>")

doc = ('<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n<class>KeySetControl</class>\n'
       '<widget class="QWidget" name="keyset_control">' + prop("skinclass", "KeySetControl") +
       box("QVBoxLayout", "keyset_control_box", 0) +
       item('<widget class="QWidget" name="keyset_layout">' + prop("role", "pagecard") + body) +
       "</layout></widget>\n</ui>\n")
open(out_path, "w", encoding="utf-8").write(doc)
