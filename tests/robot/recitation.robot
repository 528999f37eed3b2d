# The recitation screen of lesson 1: both clips rest hidden on frame 1 when it opens; a choice
# resets both, then shows and starts the chosen one from frame 2; line clicks trace the button.
wait 2000
click main/a1
wait 6000
click caidan/a3
wait 100
frame yinsong/mc1
frame yinsong/mc2
sounds
click yinsong/a1
frame yinsong/mc1
frame yinsong/mc2
tick 30
frame yinsong/mc1
sounds
# A second click on a1 restarts the reading from frame 2 and silences mc1's hint.
click yinsong/mc1/_tishi
sounds
click yinsong/a1
sounds
tick
frame yinsong/mc1
# A line click: the name is traced, the segment plays, the clip rests and stays shown.
click yinsong/mc1/a3
frame yinsong/mc1
field yinsong/mc1 isgendu
tick 5
# a8 is placed but not wired: nothing happens.
click yinsong/mc1/a8
frame yinsong/mc1
# The second choice while mc1 plays a segment under a hint: mc1 back to frame 1, hidden, silent.
click yinsong/mc1/_tishi
click yinsong/a2
frame yinsong/mc1
field yinsong/mc1 isgendu
frame yinsong/mc2
tick 24
frame yinsong/mc2
sounds
field yinsong n
# The hidden clip's controls take no clicks.
click yinsong/mc1/_Start
frame yinsong/mc1
click yinsong/mc2/a2
tick 200
frame yinsong/mc2
field yinsong/mc2 isgendu
click yinsong/mc2/_Start
tick 2
click yinsong/_back
sounds
modules
