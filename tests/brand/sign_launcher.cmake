# Signs IN as a publisher would, with a code-signing certificate of a test authority made
# here (openssl), into OUT (osslsigncode), and checks the signature against that authority.
# FOLDER takes the keys and certificates.
file(MAKE_DIRECTORY ${FOLDER})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${status}):\n${output}${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(WRITE ${FOLDER}/signer.ext "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
run(openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=zevlaunch test authority"
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
    -keyout ${FOLDER}/authority.key -out ${FOLDER}/authority.pem)
run(openssl req -newkey rsa:2048 -nodes -subj "/CN=zevlaunch test publisher"
    -keyout ${FOLDER}/signer.key -out ${FOLDER}/signer.csr)
run(openssl x509 -req -days 2 -in ${FOLDER}/signer.csr -CA ${FOLDER}/authority.pem -CAkey ${FOLDER}/authority.key
    -CAcreateserial -extfile ${FOLDER}/signer.ext -out ${FOLDER}/signer.pem)
file(REMOVE ${OUT})
run(osslsigncode sign -certs ${FOLDER}/signer.pem -key ${FOLDER}/signer.key -n "Zev Sample" -h sha256 -in ${IN} -out ${OUT})
run(osslsigncode verify -CAfile ${FOLDER}/authority.pem -in ${OUT})
if(NOT output MATCHES "Signature verification: ok")
  message(FATAL_ERROR "osslsigncode verify did not confirm the signature:\n${output}")
endif()
message(STATUS "signed ${OUT}")
