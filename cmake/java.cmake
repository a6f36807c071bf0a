# javac and jar of the JDK at ZEV_JAVA_HOME (JDK 17), for the test programs and the sample.
set(Java_JAVA_EXECUTABLE ${ZEV_JAVA_HOME}/bin/java CACHE FILEPATH "java of the JDK at ZEV_JAVA_HOME")
set(Java_JAVAC_EXECUTABLE ${ZEV_JAVA_HOME}/bin/javac CACHE FILEPATH "javac of the JDK at ZEV_JAVA_HOME")
set(Java_JAR_EXECUTABLE ${ZEV_JAVA_HOME}/bin/jar CACHE FILEPATH "jar of the JDK at ZEV_JAVA_HOME")
find_package(Java 17 REQUIRED COMPONENTS Runtime Development)
include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 --release 17)
