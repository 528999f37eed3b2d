# Lesson 3's reading page on a player without a microphone: no 跟读 control, and the line
# buttons play their segments as ever.
wait 2000
click main/a3
wait 6000
click caidan/a2
wait 1600
field zhengdu mic
frame zhengdu/_luyin
click zhengdu/_luyin
field zhengdu mic
click zhengdu/reading/a3
field zhengdu round
field zhengdu/reading isgendu
wait 6000
field zhengdu round
frame zhengdu/meter
sounds
