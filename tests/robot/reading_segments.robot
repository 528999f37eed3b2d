# The segment player of lesson 3's reading clip (cues 48, 110, 233, 363, 486, 620; segment
# labels at 2, 62, 124, 247, 377, 500).
wait 2000
click main/a3
wait 6000
click caidan/a2
wait 1600
# Clicks while resting: Pause changes nothing, the hint sounds with the clip on frame 1.
click zhengdu/reading/_Pause
frame zhengdu/reading
click zhengdu/reading/_tishi
frame zhengdu/reading
sounds
tick 4
# A second hint starts the hint again from its beginning.
click zhengdu/reading/_tishi
sounds
# Start silences the hint and starts a whole reading at frame 2.
click zhengdu/reading/_Start
sounds
tick
frame zhengdu/reading
# Pause, then play, after a line click: the segment turns into a whole reading.
click zhengdu/reading/a4
tick 10
click zhengdu/reading/_Pause
frame zhengdu/reading
field zhengdu/reading isgendu
tick 10
frame zhengdu/reading
click zhengdu/reading/_Start
field zhengdu/reading isgendu
tick 110
frame zhengdu/reading
# A hint during a whole reading stops it where it stands; the end of the hint does not resume it.
click zhengdu/reading/_tishi
frame zhengdu/reading
sounds
wait 2000
frame zhengdu/reading
sounds
click zhengdu/reading/_Start
tick
frame zhengdu/reading
# Two line clicks in a row: the second segment starts at once from its label.
click zhengdu/reading/a3
tick 5
click zhengdu/reading/a5
frame zhengdu/reading
field zhengdu/reading n
# A second click on the same line button restarts its segment.
tick 20
click zhengdu/reading/a5
frame zhengdu/reading
# A hint during a segment keeps follow-read mode; replay then plays frame 2 to cue 1 only.
tick 5
click zhengdu/reading/_tishi
field zhengdu/reading isgendu
click zhengdu/reading/_chongbo
sounds
frame zhengdu/reading
tick 45
frame zhengdu/reading
tick
frame zhengdu/reading
field zhengdu/reading isgendu
# Replay after a segment has ended: a whole reading from frame 2, past cue 1.
click zhengdu/reading/_chongbo
tick 50
frame zhengdu/reading
# The last segment in follow-read mode ends on frame 1 too.
click zhengdu/reading/a6
tick 119
frame zhengdu/reading
tick
frame zhengdu/reading
field zhengdu/reading isgendu
# Leaving during a segment with the hint sounding: everything falls silent with the unload.
click zhengdu/reading/a2
tick 3
click zhengdu/reading/_tishi
click zhengdu/reading/_Start
tick 3
sounds
click zhengdu/_back
sounds
modules
