# Screens shot on both systems and compared: start-up, main menu, a lesson menu, the whole
# reading, an appreciation recording and the fifth activity.
wait 1000
screenshot start.png
wait 1500
screenshot main.png
click main/a1
wait 6000
screenshot caidan.png
click caidan/a2
wait 4500
screenshot zhengdu.png
click zhengdu/_back
click caidan/a4
wait 200
click xinshang/a2
wait 2000
screenshot xinshang.png
click xinshang/_back
click caidan/a5
wait 1600
screenshot huodong2.png
modules
