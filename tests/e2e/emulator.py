"""The terminal that the tests look at: pyte, with the parts of xterm that it lacks and ncurses uses."""

import pyte

CURSOR_KEYS = {"Up": "A", "Down": "B", "Right": "C", "Left": "D", "Home": "H", "End": "F"}
LETTER_KEYS = CURSOR_KEYS | {"F1": "P", "F2": "Q", "F3": "R", "F4": "S"}
NUMBER_KEYS = {"Ins": 2, "Del": 3, "PgUp": 5, "PgDn": 6, "F5": 15, "F6": 17, "F7": 18, "F8": 19, "F9": 20, "F10": 21}
PLAIN_KEYS = {"Enter": "\r", "Esc": "\x1b", "Tab": "\t", "Shift-Tab": "\x1b[Z", "Backspace": "\x7f", "Space": " "}
MODIFIERS = {"Shift": 2, "Alt": 3, "Ctrl": 5}

HUES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
# The entries of the 256-colour palette that the program takes for the hues, and for their bright forms.
PALETTE_NAMES = dict(zip([16, 124, 34, 130, 19, 127, 37, 248], HUES))
PALETTE_NAMES |= dict(zip([240, 203, 83, 227, 63, 207, 87, 231], ["bright " + hue for hue in HUES]))

ALTERNATE_SCREEN = 1049
MOUSE_REPORTS = 1002
ALT_SENDS_ESCAPE = 1036


def key_sequence(name):
    """What xterm sends for a key such as "x", "Enter", "PgDn", "F10", "Alt-F", "Ctrl-D" or "Shift-F3"."""
    if len(name) == 1:
        return name
    if name in PLAIN_KEYS:
        return PLAIN_KEYS[name]
    modifier, _, key = name.rpartition("-")
    if key in LETTER_KEYS and modifier:
        return f"\x1b[1;{MODIFIERS[modifier]}{LETTER_KEYS[key]}"
    if key in LETTER_KEYS:
        return ("\x1b[" if key in CURSOR_KEYS else "\x1bO") + LETTER_KEYS[key]
    if key in NUMBER_KEYS:
        return f"\x1b[{NUMBER_KEYS[key]}" + (f";{MODIFIERS[modifier]}~" if modifier else "~")
    if modifier == "Alt" and len(key) == 1:
        return "\x1b" + key.lower()
    if modifier == "Ctrl" and len(key) == 1:
        return chr(ord(key.upper()) - ord("@"))
    raise ValueError(f"no such key: {name}")


class Stream(pyte.ByteStream):
    csi = pyte.ByteStream.csi | {"b": "repeat", "S": "scroll_up", "T": "scroll_down", "t": "window_operation"}
    csi |= {"s": "save_modes"}


class Screen(pyte.Screen):
    def __init__(self, columns, rows, on_size_request):
        super().__init__(columns, rows)
        self.on_size_request = on_size_request
        self.private_modes = set()
        self.saved_modes = set()
        self.last_drawn = " "

    def draw(self, data):
        self.last_drawn = data[-1]
        super().draw(data)

    def repeat(self, count=1):
        self.draw(self.last_drawn * max(count, 1))

    def window_operation(self, operation, *arguments):
        if operation == 8:
            rows, columns = arguments
            self.on_size_request(columns, rows)

    def set_mode(self, *modes, private=False):
        self.private_modes |= set(modes) if private else set()
        super().set_mode(*modes, private=private)

    def reset_mode(self, *modes, private=False):
        self.private_modes -= set(modes) if private else set()
        if private and ALTERNATE_SCREEN in modes:
            self.buffer.clear()
            self.cursor_position()
        super().reset_mode(*modes, private=private)

    def save_modes(self, *modes, private=False):
        self.saved_modes = self.private_modes & set(modes)

    def set_margins(self, *arguments, private=False):
        """As a private sequence, this restores saved modes."""
        if private:
            self.private_modes = self.private_modes - set(arguments) | self.saved_modes
        else:
            super().set_margins(*arguments)

    def select_graphic_rendition(self, *attributes, **_):
        """pyte gives the palette's colours as numbers; here they are "blue", "bright red" and so on."""
        if plane := {(38, 5): "fg", (48, 5): "bg"}.get(attributes[:2]):
            self.cursor.attrs = self.cursor.attrs._replace(**{plane: PALETTE_NAMES[attributes[2]]})
        else:
            super().select_graphic_rendition(*attributes)

    # Whatever is erased or scrolled in takes the current background, as in xterm.

    def blank_row(self):
        row = pyte.screens.StaticDefaultDict(self.default_char)
        row.update(dict.fromkeys(range(self.columns), self.cursor.attrs))
        return row

    def shift_rows(self, top, count):
        """Moves the rows from `top` to the bottom margin up, or down for a negative count."""
        region = range(top, self.scroll_region()[1] + 1)
        moved = {y: self.buffer[y + count] if y + count in region else self.blank_row() for y in region}
        self.buffer.update(moved)

    def scroll_region(self):
        return self.margins or (0, self.lines - 1)

    def scroll_up(self, count=1):
        self.shift_rows(self.scroll_region()[0], max(count, 1))

    def scroll_down(self, count=1):
        self.shift_rows(self.scroll_region()[0], -max(count, 1))

    def index(self):
        self.scroll_up() if self.cursor.y == self.scroll_region()[1] else self.cursor_down()

    def reverse_index(self):
        self.scroll_down() if self.cursor.y == self.scroll_region()[0] else self.cursor_up()

    def delete_lines(self, count=1):
        self.shift_rows(self.cursor.y, max(count, 1))
        self.carriage_return()

    def insert_lines(self, count=1):
        self.shift_rows(self.cursor.y, -max(count, 1))
        self.carriage_return()

    def erase_in_display(self, how=0, *_, **__):
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}.get(how, range(self.lines))
        self.buffer.update({y: self.blank_row() for y in rows})
        if how in (0, 1):
            self.erase_in_line(how)
