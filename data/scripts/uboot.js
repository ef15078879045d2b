// U-Boot: stop autoboot, set an environment variable and print it back.
// Open the port, then run this script and reset (or power up) the board.
expect('Hit any key to stop autoboot', 30000);
send(' ');
expect(/\n=> $/m, 5000);
send('setenv tavrel_test hello\r');
expect(/\n=> $/m, 5000);
send('printenv tavrel_test\r');
var value = expect(/tavrel_test=\S+(?=\r?\n)/, 5000);
log('U-Boot says: ' + value);
