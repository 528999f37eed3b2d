# Lesson 3's reading page on a player without a microphone: no 跟读 control, and the line
# buttons play their segments as ever. The bar without 跟读 stands centred: its first and last
# controls (播放 and 背诵) lie as far from the stage's middle, 960, on either side.
wait 2000
click main/a3
wait 6000
click caidan/a2
wait 1600
field zhengdu mic
frame zhengdu/_luyin
click zhengdu/_luyin
field zhengdu mic
where zhengdu/reading/_Start
where zhengdu/_beisong
click zhengdu/reading/a3
field zhengdu round
field zhengdu/reading isgendu
wait 6000
field zhengdu round
frame zhengdu/meter
sounds
