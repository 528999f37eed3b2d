# One pointer: a click leaves the hover look on the control it pressed and takes it off the
# one pressed before; a move over a control lights it, a move away puts it back up.
wait 2000
look main/a3
move 1162 283
look main/a3
move 40 1040
look main/a3
click main/a3
wait 6000
click caidan/a2
wait 1600
click zhengdu/reading/_Start
look zhengdu/reading/_Start
click zhengdu/reading/_Pause
look zhengdu/reading/_Start
look zhengdu/reading/_Pause
move 960 300
look zhengdu/reading/_Pause
double-click zhengdu/reading/_chongbo
look zhengdu/reading/_chongbo
look zhengdu/reading/_Pause
