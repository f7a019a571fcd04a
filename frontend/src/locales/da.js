export default {
  da: {},
}
