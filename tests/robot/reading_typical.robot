# The typical road on lesson 3: a whole reading passes every cue and comes back to rest on
# frame 1; line button a4 plays the second body row alone; back to the lesson menu, then to
# the main menu, then quit.
wait 2000
click main/a3
wait 6000
click caidan/a2
wait 1600
frame zhengdu/reading
field zhengdu/reading isgendu
sounds
click zhengdu/reading/_Start
tick
frame zhengdu/reading
sounds
# Past every cue of a whole reading without stopping: 48, 110, 233, 363, 486.
tick 500
frame zhengdu/reading
sounds
tick 119
frame zhengdu/reading
tick
frame zhengdu/reading
field zhengdu/reading isgendu
sounds
click zhengdu/reading/a4
frame zhengdu/reading
field zhengdu/reading isgendu
field zhengdu/reading n
sounds
tick 115
frame zhengdu/reading
tick
frame zhengdu/reading
field zhengdu/reading isgendu
sounds
click zhengdu/_back
modules
frame caidan
wait 600
click caidan/_back
wait 600
click main/_out
