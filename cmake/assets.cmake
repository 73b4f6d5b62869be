# Data compiled into the program. Add a line per file.
embed(chambers_main ${CMAKE_SOURCE_DIR}/src/chambers/data/main.json)
embed(chambers_portals ${CMAKE_SOURCE_DIR}/src/chambers/data/portals.json)
embed(chambers_lab ${CMAKE_SOURCE_DIR}/src/chambers/data/lab.json)
embed(chambers_catalog ${CMAKE_SOURCE_DIR}/src/chambers/data/catalog.json)
