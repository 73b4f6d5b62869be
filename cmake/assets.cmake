# Data compiled into the program. Add a line per file.
embed(chambers_main ${CMAKE_SOURCE_DIR}/src/chambers/data/main.json)
embed(chambers_portals ${CMAKE_SOURCE_DIR}/src/chambers/data/portals.json)
embed(chambers_lab ${CMAKE_SOURCE_DIR}/src/chambers/data/lab.json)
embed(font_sans_regular ${CMAKE_SOURCE_DIR}/assets/fonts/LiberationSans-Regular.ttf)
embed(font_sans_bold ${CMAKE_SOURCE_DIR}/assets/fonts/LiberationSans-Bold.ttf)
embed(font_mono_regular ${CMAKE_SOURCE_DIR}/assets/fonts/LiberationMono-Regular.ttf)
embed(font_mono_bold ${CMAKE_SOURCE_DIR}/assets/fonts/LiberationMono-Bold.ttf)
