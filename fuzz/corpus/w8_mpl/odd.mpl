* list
  song.mp3 (7)
open.mp3(
#PAUSECHANCE=5