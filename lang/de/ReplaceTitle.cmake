# Copies the string table IN to OUT with the application title (57344) set to TITLE.
file(READ ${IN} text)
string(REGEX REPLACE "(^|\n)57344\t[^\n]*" "\\157344\t${TITLE}" text "${text}")
file(WRITE ${OUT} "${text}")
