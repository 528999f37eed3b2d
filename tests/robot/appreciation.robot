# Lesson 4's appreciation screen, row by row of its table: nothing before a choice; a choice
# starts its recording from the beginning; Pause keeps the place and Start resumes it; a
# recording that has played to its end stays "playing" and Pause then Start brings no sound.
wait 2000
click main/a4
wait 6000
click caidan/a4
wait 2000
click xinshang/_Start
click xinshang/_Pause
sounds
field xinshang isStart
field xinshang n
click xinshang/a2
wait 1000
sounds
click xinshang/a3
sounds
wait 500
click xinshang/a3
sounds
wait 2000
click xinshang/_Start
sounds
click xinshang/_Pause
field xinshang isPlay
field xinshang position
click xinshang/_Pause
wait 1000
click xinshang/_Start
sounds
field xinshang isPlay
click xinshang/_Pause
click xinshang/a1
click xinshang/_Start
sounds
# Recording 1 to its end and beyond.
wait 120000
sounds
field xinshang isPlay
click xinshang/_Start
sounds
click xinshang/_Pause
click xinshang/_Start
wait 100
sounds
click xinshang/a1
wait 100
sounds
click xinshang/_back
sounds
modules
