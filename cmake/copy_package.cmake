# Runs after CPack: puts the finished zip beside the DLL in dist/.
file(COPY ${CPACK_PACKAGE_FILES} DESTINATION ${CPACK_DIST_DIRECTORY})
