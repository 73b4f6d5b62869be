// keeps a library non-empty while its directory has no sources yet
