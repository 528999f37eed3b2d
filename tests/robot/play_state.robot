# The play controls show what the recording does: 播放 lit while it plays, 暂停 lit while it
# is paused part way, neither before it starts or once it has ended. Lesson 3's reading,
# recitation and introduction, and lesson 4's appreciation.
wait 2000
click main/a3
wait 6000
click caidan/a2
wait 1600
frame zhengdu/reading/_playing
frame zhengdu/reading/_paused
click zhengdu/reading/_Start
frame zhengdu/reading/_playing
frame zhengdu/reading/_paused
tick 100
click zhengdu/reading/_Pause
frame zhengdu/reading/_playing
frame zhengdu/reading/_paused
click zhengdu/reading/_Start
tick 400
frame zhengdu/reading/_playing
frame zhengdu/reading/_paused
# A line alone plays, then the clip rests on frame 1 again.
click zhengdu/reading/a4
frame zhengdu/reading/_playing
tick 200
field zhengdu/reading isgendu
frame zhengdu/reading/_playing
frame zhengdu/reading/_paused
click zhengdu/_back
wait 1000
click caidan/a3
wait 1600
click yinsong/a1
tick
frame yinsong/mc1/_playing
click yinsong/mc1/_Pause
frame yinsong/mc1/_playing
frame yinsong/mc1/_paused
click yinsong/_back
wait 1000
click caidan/a1
wait 3000
frame yinru/_playing
click yinru/_Start
tick
frame yinru/_playing
click yinru/_Pause
frame yinru/_playing
frame yinru/_paused
click yinru/_back
wait 1000
click caidan/_back
wait 2000
click main/a4
wait 6000
click caidan/a4
wait 2000
click xinshang/a1
frame xinshang/_playing
click xinshang/_Pause
frame xinshang/_playing
frame xinshang/_paused
click xinshang/_Start
frame xinshang/_playing
frame xinshang/_paused
# Played to its end: neither lit.
wait 120000
frame xinshang/_playing
frame xinshang/_paused
