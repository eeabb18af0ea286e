import Lectrova.Controls

// One entry of a room menu; `destructive` draws it in the danger red.
PlainMenuItem { }
