import Lectrova.Controls

// The pull-down menus of the room window's top bar: a white card of plain entries.
CardMenu { }
