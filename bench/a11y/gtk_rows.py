#!/usr/bin/python3
"""A GTK3 window of twelve labelled rows under a menu: what bench/a11y/run sets Sorvane beside."""
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

window = Gtk.Window(title="Rows")
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
bar = Gtk.MenuBar()
top = Gtk.MenuItem(label="メニュー")
menu = Gtk.Menu()
menu.append(Gtk.CheckMenuItem(label="常に手前に表示"))
menu.append(Gtk.SeparatorMenuItem())
menu.append(Gtk.MenuItem(label="閉じる"))
top.set_submenu(menu)
bar.append(top)
box.pack_start(bar, False, False, 0)
rows = Gtk.ListBox()
for i in range(12):
    rows.add(Gtk.Label(label="F%d  (%ds)   0" % (i + 1, 30)))
box.pack_start(rows, True, True, 0)
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
