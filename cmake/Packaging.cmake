# The Debian package (cpack -G DEB in the build folder): what cmake --install places, under
# /usr. The libraries the program and its modules (media engine, Secret Service) link are found by
# dpkg-shlibdeps; what is loaded at run time without being linked is listed here.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quill")
set(CPACK_PACKAGE_VENDOR "Quill")
set(CPACK_PACKAGE_CONTACT "Quill developers <quill@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Browse and watch videos from Invidious-style catalogues")
set(CPACK_PACKAGE_DESCRIPTION "Quill is a native client for Invidious-style video catalogues: \
trending videos, search with live suggestions, full-screen playback that carries on in the \
background and answers media keys, most viewed, favourites, and after a Google sign-in your \
subscriptions. It has a command line for asking the catalogue and editing its settings, and a \
built-in demo catalogue that works without a network.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "video")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded with dlopen, not linked, so dpkg-shlibdeps cannot see them: libcurl and OpenSSL
# (CurlLibrary, OpenSslLibrary: libcurl.so.4 built on OpenSSL, libssl.so.3) and the image
# formats of thumbnails (WebP among them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libssl3, qt6-image-formats-plugins")
# The keyring for the sign-in tokens (without one they live in memory only) and the Wayland
# platform plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, qt6-wayland")

include(CPack)
