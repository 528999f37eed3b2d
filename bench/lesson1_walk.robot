# Lesson 1 through all five activities, each played a while, for peak-memory measurement:
#   heaptrack build/release/shici-robot --app build/release/app bench/lesson1_walk.robot
#   /usr/bin/time -f %M build/release/shici-robot --app build/release/app bench/lesson1_walk.robot
# It draws as the player does, so that the figure holds what the player decodes and its canvas.
draw
wait 2500
click main/a1
wait 6000
click caidan/a1
wait 8000
click */_back
wait 1000
click caidan/a2
wait 2000
click zhengdu/reading/_Start
wait 8000
click */_back
wait 1000
click caidan/a3
wait 2000
click yinsong/a1
wait 8000
click */_back
wait 1000
click caidan/a4
wait 2000
click xinshang/a1
wait 8000
click */_back
wait 1000
click caidan/a5
wait 8000
click */_back
wait 1000
